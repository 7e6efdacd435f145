#pragma once

#include <cstdint>
#include <memory>

namespace sefo::io {
class SefoFileAttributes;
}

namespace _zyr::_rt {
class ZyrFile;
}

namespace _zyr::driver::transfer::responder {

// The sender's mode as an entry this transfer made takes it where the modes
// are not kept: a record of the mode alone, for VuriUtility::modifyMode to
// mask, already under the umask a file or directory made here gets (the
// process's, as the writer's files get it, with the extra mask of its
// kind), and whose set-group-id bit is the one the entry has (a
// directory's from its parent), never the sender's.
std::unique_ptr<sefo::io::SefoFileAttributes> senderModeOfNewEntry(uint16_t senderMode, const _zyr::_rt::ZyrFile& made,
                                                                   bool directory);

}  // namespace _zyr::driver::transfer::responder
