#pragma once
// The adapters from the result records of the operations on remote files
// to the public output listener of each kind (borrowed, never null): each
// record goes to the listener's call for its end, told by its status word
// and reason, and for a remove by whether it enters or exits a directory.
#include "engine/operations/mkd/interaction/ZyrdrMakeDirectoryOutput.h"
#include "engine/operations/remove/responder/ZyrdrRemoveOutputListener.h"
#include "engine/operations/rename-link/interaction/ZyrdrRenameLinkInteraction.h"
#include "engine/tools-api/output/ZyrFileOperationOutputListeners.h"

namespace zyr::_mod {

class ZyrdrRemoveOutputListenerAPI : public _zyr::driver::remove::responder::ZyrdrRemoveOutputListener {
public:
    explicit ZyrdrRemoveOutputListenerAPI(output::ZyrRemoveOutputListener* listener) : _listener(listener) {}
    // A target as the service object determined it: index, host, port, path.
    void onFileDetermined(uint32_t index, const std::string& host, uint16_t port, const std::string& path) {
        _listener->onFileDetermined(index, host, port, path);
    }
    void onFile(uint32_t targetIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                const std::string& path, bool directoryEnter, bool directoryExit) override;

private:
    output::ZyrRemoveOutputListener* _listener;
};

class ZyrdrMakeDirectoryOutputListenerAPI : public _zyr::driver::mkd::interaction::ZyrdrMakeDirectoryOutputListener {
public:
    explicit ZyrdrMakeDirectoryOutputListenerAPI(output::ZyrMakeDirectoryOutputListener* listener)
        : _listener(listener) {}
    // A directory as the service object determined it.
    void onDirectoryDetermined(uint32_t index, const std::string& host, uint16_t port, const std::string& path) {
        _listener->onDirectoryDetermined(index, host, port, path);
    }
    void onDirectory(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                     const std::string& path) override;

private:
    output::ZyrMakeDirectoryOutputListener* _listener;
};

// Serves the rename's and the link's listener alike.
class ZyrdrRenameLinkOutputListenerAPI : public _zyr::driver::renamelink::responder::ZyrdrRenameLinkOutputListener {
public:
    explicit ZyrdrRenameLinkOutputListenerAPI(output::ZyrRenameLinkOutputListener* listener) : _listener(listener) {}
    // The sources and the destination as the service object determined them.
    void onSourceDetermined(uint32_t index, const std::string& host, uint16_t port, const std::string& path) {
        _listener->onSourceDetermined(index, host, port, path);
    }
    void onDestinationDetermined(const std::string& host, uint16_t port, const std::string& path) {
        _listener->onDestinationDetermined(host, port, path);
    }
    void onFile(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                const std::string& path) override;

private:
    output::ZyrRenameLinkOutputListener* _listener;
};

// A change of attributes' output listener, kept and never called.
class ZyrdrChangeAttributeOutputListenerAPI {
public:
    explicit ZyrdrChangeAttributeOutputListenerAPI(output::ZyrChangeAttributeOutputListener* listener)
        : _listener(listener) {}

private:
    [[maybe_unused]] output::ZyrChangeAttributeOutputListener* _listener;
};

}  // namespace zyr::_mod
