#include "engine/tools-api/_mod/ZyrFileOperationOutputListenerAPIs.h"

namespace zyr::_mod {

namespace {

template <class Public>
using Report = void (Public::*)(uint32_t, uint32_t, const std::string&, uint16_t, const std::string&);

// A record that is not "OK" failed; an "OK" one with a reason was refused
// without failing; the rest are done.
template <class Public>
Report<Public> endOf(const std::string& status, uint16_t reason, Report<Public> completed, Report<Public> rejected,
                     Report<Public> error) {
    if (status != "OK") return error;
    return reason == 0 ? completed : rejected;
}

}  // namespace

void ZyrdrRemoveOutputListenerAPI::onFile(uint32_t targetIndex, uint32_t sequence, const std::string& status,
                                          uint16_t reason, const std::string& path, bool directoryEnter,
                                          bool directoryExit) {
    using L = output::ZyrRemoveOutputListener;
    const Report<L> report = directoryEnter ? endOf<L>(status, reason, &L::onDirectoryEnterCompleted,
                                                       &L::onDirectoryEnterRejected, &L::onDirectoryEnterError)
                             : directoryExit
                                 ? endOf<L>(status, reason, &L::onDirectoryExitCompleted, &L::onDirectoryExitRejected,
                                            &L::onDirectoryExitError)
                                 : endOf<L>(status, reason, &L::onFileCompleted, &L::onFileRejected, &L::onFileError);
    (_listener->*report)(targetIndex, sequence, status, reason, path);
}

void ZyrdrMakeDirectoryOutputListenerAPI::onDirectory(uint32_t sourceIndex, uint32_t sequence,
                                                      const std::string& status, uint16_t reason,
                                                      const std::string& path) {
    using L = output::ZyrMakeDirectoryOutputListener;
    const Report<L> report =
        endOf<L>(status, reason, &L::onDirectoryCompleted, &L::onDirectoryRejected, &L::onDirectoryError);
    (_listener->*report)(sourceIndex, sequence, status, reason, path);
}

void ZyrdrRenameLinkOutputListenerAPI::onFile(uint32_t sourceIndex, uint32_t sequence, const std::string& status,
                                              uint16_t reason, const std::string& path) {
    using L = output::ZyrRenameLinkOutputListener;
    const Report<L> report = endOf<L>(status, reason, &L::onFileCompleted, &L::onFileRejected, &L::onFileError);
    (_listener->*report)(sourceIndex, sequence, status, reason, path);
}

}  // namespace zyr::_mod
