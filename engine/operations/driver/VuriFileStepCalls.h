#pragma once

#include "engine/operations/driver/VuriFileOperationManager.h"

namespace _zyr::driver {

// The steps every file operation's items share, by name, for a Manager
// whose notifyFileState(file, state) moves a file in flight to a state and
// tells its listener of that step. The performer's steps are named by each
// operation (notifyFileRenaming, notifyFileDeleted ...).
template <class Manager, class File>
class VuriFileStepCalls {
public:
    void notifyFileWaiting(File* file) { _self().notifyFileState(file, M::STATE_WAITING_); }
    void notifyFileConfirming(File* file) { _self().notifyFileState(file, M::STATE_CONFIRMING_); }
    void notifyFileAccepted(File* file) { _self().notifyFileState(file, M::STATE_ACCEPTED_); }
    void notifyFileNotifying(File* file) { _self().notifyFileState(file, M::STATE_NOTIFYING_); }

private:
    using M = VuriFileOperationManager;
    Manager& _self() { return static_cast<Manager&>(*this); }
};

}  // namespace _zyr::driver
