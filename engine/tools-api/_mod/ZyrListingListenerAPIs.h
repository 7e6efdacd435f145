#pragma once
// The adapters from the reports of a raw listing and of the working-directory
// operations to the public listener of each kind (borrowed, may be null:
// then nothing is forwarded), and from their output to the public output
// listener of the kind (borrowed, never null).
#include "engine/operations/raw-listing/responder/ZyrdrListRawEventListener.h"
#include "engine/operations/raw-listing/responder/ZyrdrListRawOutputListener.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryEventListener.h"
#include "engine/operations/working-directory/responder/ZyrdrPrintWorkingDirectoryOutput.h"
#include "engine/tools-api/_mod/ZyrFileOperationEventListenerAPIs.h"
#include "engine/tools-api/evt/cwd/ZyrChangeWorkingDirectoryEventListener.h"
#include "engine/tools-api/evt/listraw/ZyrListRawEventListener.h"
#include "engine/tools-api/evt/pwd/ZyrPrintWorkingDirectoryEventListener.h"
#include "engine/tools-api/output/ZyrWorkingDirectoryOutputListeners.h"

namespace zyr::_mod {

class ZyrdrListRawEventListenerAPI
    : public _zyr::driver::listraw::responder::ZyrdrListRawEventListener,
      public ZyrFileOperationForwarding<evt::listraw::ZyrListRawEventListener, evt::listraw::ZyrListRawEvent,
                                        evt::ZyrFileOperationFileEvent> {
public:
    using Event = _zyr::driver::listraw::VuriListRawEvent;

    using ZyrFileOperationForwarding::ZyrFileOperationForwarding;
    void onBegin(Event& event) override;
    void onCompleted(Event& event) override;
    void onFailed(Event& event) override;
};

class ZyrdrPrintWorkingDirectoryEventListenerAPI
    : public ZyrBeginEndForwarding<_zyr::driver::pwd::VuriPrintWorkingDirectoryEventListener,
                                   evt::pwd::ZyrPrintWorkingDirectoryEventListener,
                                   evt::pwd::ZyrPrintWorkingDirectoryEvent,
                                   &evt::pwd::ZyrPrintWorkingDirectoryEventListener::printWorkingDirectoryStarted,
                                   &evt::pwd::ZyrPrintWorkingDirectoryEventListener::printWorkingDirectoryCompleted,
                                   &evt::pwd::ZyrPrintWorkingDirectoryEventListener::printWorkingDirectoryFailed> {
public:
    using ZyrBeginEndForwarding::ZyrBeginEndForwarding;
};

// The change of the working directory has nothing to forward.
class ZyrdrChangeWorkingDirectoryEventListenerAPI {
public:
    explicit ZyrdrChangeWorkingDirectoryEventListenerAPI(evt::cwd::ZyrChangeWorkingDirectoryEventListener*) {}
};

class ZyrdrListRawOutputListenerAPI : public _zyr::driver::listraw::responder::ZyrdrListRawOutputListener {
public:
    explicit ZyrdrListRawOutputListenerAPI(output::ZyrListRawOutputListener* listener) : _listener(listener) {}
    void onStarted() override { _listener->onStarted(); }
    void onFileDetermined(uint32_t index, const std::string& host, uint16_t port, const std::string& path) override {
        _listener->onFileDetermined(index, host, port, path);
    }
    void onLineTextReceived(const std::string& text, bool includeLineBreak) override {
        _listener->onLineTextNotified(text, includeLineBreak);
    }
    void onEndOfLines() override { _listener->onEndOfLines(); }
    void onExitNotified(uint16_t exitCode) override { _listener->onExitNotified(exitCode); }
    void onExitNotified() override { _listener->onExitNotified(); }

private:
    output::ZyrListRawOutputListener* _listener;
};

class ZyrdrPrintWorkingDirectoryOutputListenerAPI
    : public _zyr::driver::pwd::responder::ZyrdrPrintWorkingDirectoryOutputListener {
public:
    explicit ZyrdrPrintWorkingDirectoryOutputListenerAPI(output::ZyrPrintWorkingDirectoryOutputListener* listener)
        : _listener(listener) {}
    void onWorkingDirectoryReceived(const std::string& directory) override {
        _listener->onWorkingDirectoryNotified(directory);
    }

private:
    output::ZyrPrintWorkingDirectoryOutputListener* _listener;
};

}  // namespace zyr::_mod
