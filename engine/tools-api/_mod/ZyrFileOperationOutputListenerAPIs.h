#pragma once
// The adapters from the result records of the operations on remote files
// to the public output listener of each kind (borrowed, never null): each
// record goes to the listener's call for its end, told by its status word
// and reason, and for a remove by whether it enters or exits a directory.
#include "engine/operations/mkd/interaction/ZyrdrMakeDirectoryOutput.h"
#include "engine/operations/remove/responder/ZyrdrRemoveOutputListener.h"
#include "engine/operations/rename-link/ZyrdrRenameLinkInteraction.h"
#include "engine/tools-api/output/ZyrFileOperationOutputListeners.h"

namespace zyr::_mod {

class ZyrdrRemoveOutputListenerAPI : public _zyr::driver::remove::responder::ZyrdrRemoveOutputListener {
public:
    explicit ZyrdrRemoveOutputListenerAPI(output::ZyrRemoveOutputListener* listener) : _listener(listener) {}
    void onFile(uint32_t targetIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                const std::string& path, bool directoryEnter, bool directoryExit) override;

private:
    output::ZyrRemoveOutputListener* _listener;
};

class ZyrdrMakeDirectoryOutputListenerAPI : public _zyr::driver::mkd::interaction::ZyrdrMakeDirectoryOutputListener {
public:
    explicit ZyrdrMakeDirectoryOutputListenerAPI(output::ZyrMakeDirectoryOutputListener* listener)
        : _listener(listener) {}
    void onDirectory(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                     const std::string& path) override;

private:
    output::ZyrMakeDirectoryOutputListener* _listener;
};

// Serves the rename's and the link's listener alike.
class ZyrdrRenameLinkOutputListenerAPI : public _zyr::driver::renamelink::responder::ZyrdrRenameLinkOutputListener {
public:
    explicit ZyrdrRenameLinkOutputListenerAPI(output::ZyrRenameLinkOutputListener* listener) : _listener(listener) {}
    void onFile(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                const std::string& path) override;

private:
    output::ZyrRenameLinkOutputListener* _listener;
};

}  // namespace zyr::_mod
