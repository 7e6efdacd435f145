// A source folder copied to a destination that did not exist becomes that
// destination; copied into an existing folder, it goes in under its own
// name. A resume must take the form of its earlier run, and the receiving
// server, which keeps no record, reads it from the destination: where the
// earlier run entered the source folder, a run into the destination left
// the folder's namesake there and one that made the destination did not.
// What the destination holds cannot tell a run that made it from one into
// it that stopped before it entered the folder, so the sending side, which
// holds the record, tells which runs entered it: the resume of the
// source's folder entry is asked for exactly when the earlier run's record
// shows the receiving side took that entry: its outcome, or the line in
// transfer written when the receiving side accepted it. The entry is a
// source's first offer, so its record is the source's folder entry of the
// lowest sequence.
#include <boost/algorithm/string/predicate.hpp>

#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/output/VuriTransferOutputParser.h"

namespace _zyr::driver::transfer::initiator {

void ZyrdtiManager::_readEarlierSourceFolderEntries(VuriTransferOutputParser& earlier) {
    earlier.reset();
    while (std::unique_ptr<ZyrdtOutputRecord> record = earlier.createNextRecord()) {
        if (!boost::iequals(record->getOperationType(), "DE")) continue;
        const auto [at, added] = _earlierSourceFolderEntries.try_emplace(record->getSourceIndex());
        if (!added && at->second.sequence <= record->getSequence()) continue;
        at->second = {record->getSequence(), record->getPath(),
                      boost::iequals(record->getResult(), "OK") || boost::iequals(record->getResult(), "ST")};
    }
}

bool ZyrdtiManager::wasSourceFolderEnteredBefore(const std::string& path, uint32_t sourceIndex) const {
    const auto entry = _earlierSourceFolderEntries.find(sourceIndex);
    return entry != _earlierSourceFolderEntries.end() && entry->second.taken && entry->second.path == path;
}

}  // namespace _zyr::driver::transfer::initiator
