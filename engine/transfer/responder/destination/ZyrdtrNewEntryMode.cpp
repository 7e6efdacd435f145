/*
 * Works out the permission bits for an entry just made from the sender's mode, the umask that
 * applies in its parent directory and the set-group-id bit the entry already has on disk, so the
 * entry must exist before the call.
 */
#include "engine/transfer/responder/destination/ZyrdtrNewEntryMode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/runtime/ZyrFile.h"
#include "sefo/_std/umask/umask.h"
#include "sefo/io/SefoFileAttributes.h"

namespace _zyr::driver::transfer::responder {

std::unique_ptr<sefo::io::SefoFileAttributes> senderModeOfNewEntry(uint16_t senderMode, const _zyr::_rt::ZyrFile& made,
                                                                   bool directory) {
    using sefo::io::SefoFileAttributes;
    // Under its folder's default access list, where one is set, as the
    // kernel made it: the umask alone widened what that list keeps private.
    uint16_t umask = 0;
    const std::unique_ptr<_zyr::_rt::ZyrFile> parent(made.createParent());
    const int folder = parent ? ::open(parent->getPath().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    // Without a parent that can be opened, the process's umask alone is used.
    if (folder < 0) {
        Sefo_umask_process(&umask);
    } else {
        Sefo_umask_of_directory(folder, &umask);
        ::close(folder);
    }
    umask |= directory ? Sefo_umask_get_extra_dumask() : Sefo_umask_get_extra_fumask();
    struct stat st {};
    const uint16_t inherited = ::stat(made.getPath().c_str(), &st) == 0 ? st.st_mode & S_ISGID : 0;
    // A sender's 02775 under umask 022 gives 0755, or 02755 when the entry itself carries the
    // set-group-id bit. A failed stat counts as no such bit.
    const auto mode = static_cast<uint16_t>(((senderMode & ~S_ISGID) | inherited) & ~umask);
    return std::unique_ptr<SefoFileAttributes>(SefoFileAttributes::createByLoadAttributes(
        SefoFileAttributes::ATTR_MODE, mode, 0, 0, nullptr, nullptr, nullptr, 0, 0, false, nullptr, 0, nullptr, 0));
}

}  // namespace _zyr::driver::transfer::responder
