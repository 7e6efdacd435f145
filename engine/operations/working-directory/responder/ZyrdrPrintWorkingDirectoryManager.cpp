#include "engine/operations/working-directory/responder/ZyrdrPrintWorkingDirectoryManager.h"

#include "engine/operations/driver/VuriRunner.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryResponderSessionAdapter.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionManager.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionOperationHandler.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::pwd::responder {

ZyrdrPrintWorkingDirectoryManager::ZyrdrPrintWorkingDirectoryManager()
    : VuriPrintWorkingDirectorySideManager(CLAZZ_, LISTENER_CLAZZ_) {}

ZyrdrPrintWorkingDirectoryManager::~ZyrdrPrintWorkingDirectoryManager() = default;

void ZyrdrPrintWorkingDirectoryManager::setup(session::VuriPrintWorkingDirectorySessionManager& sessionManager,
                                              const _zyr::node::ZyrnProperties& properties,
                                              const VuriStringConverter* converter,
                                              session::VuriPrintWorkingDirectoryResponderSessionAdapter* adapter) {
    bindAdapter(adapter);
    setupSide(sessionManager, properties, converter);
    _outputLog =
        std::make_unique<ZyrdrPrintWorkingDirectoryOutputListenerImpl>(this->properties().getOutputLogHandler());
    if (_output == nullptr) _output = handler().getOutputListener();
}

session::VuriPrintWorkingDirectoryResponderSessionAdapter& ZyrdrPrintWorkingDirectoryManager::adapter() const {
    return *static_cast<session::VuriPrintWorkingDirectoryResponderSessionAdapter*>(_checkSessAdapter());
}

void ZyrdrPrintWorkingDirectoryManager::notifyWorkingDirectory(const std::string& directory) {
    ZyrdrPrintWorkingDirectoryOutputListener* output = _output;
    if (output == nullptr) output = _outputLog.get();
    if (output != nullptr) output->onWorkingDirectoryReceived(directory);
}

void ZyrdrPrintWorkingDirectoryManager::notifyReceptionEnded() {
    // The line break that ends the printed directory, on the engine's own
    // output whatever listener took the directory.
    _SEFOOLog(nullptr, CLAZZ_, 0, __LINE__, "%s", "");
}

void ZyrdrPrintWorkingDirectoryManager::queueText(const VuriPrintWorkingDirectoryText& text) {
    {
        std::unique_lock<std::mutex> lock(_textsLock);
        // The bound only guards against a wake-up nobody gave.
        while (_queuedBytes >= TEXT_BYTE_LIMIT_ && !VuriRunner::hasAbort(this))
            _textsTaken.wait_for(lock, std::chrono::milliseconds(64));
        _texts.push_back(text);
        _queuedBytes += text.text.size();
    }
    signal().ring();
}

bool ZyrdrPrintWorkingDirectoryManager::takeText(VuriPrintWorkingDirectoryText& text) {
    {
        std::lock_guard<std::mutex> guard(_textsLock);
        if (_texts.empty()) return false;
        text = std::move(_texts.front());
        _texts.pop_front();
        _queuedBytes = text.text.size() > _queuedBytes ? 0 : _queuedBytes - text.text.size();
    }
    _textsTaken.notify_all();
    return true;
}

bool ZyrdrPrintWorkingDirectoryManager::hasTexts() const {
    std::lock_guard<std::mutex> guard(_textsLock);
    return !_texts.empty();
}

void ZyrdrPrintWorkingDirectoryManager::notifyFin() {
    _fin = true;
    signal().ring();
}

void ZyrdrPrintWorkingDirectoryManager::_onAbortCompleted() {
    VuriPrintWorkingDirectorySideManager::_onAbortCompleted();
    _textsTaken.notify_all();
}

void ZyrdrPrintWorkingDirectoryManager::_onAbortSet() {
    VuriPrintWorkingDirectorySideManager::_onAbortSet();
    _textsTaken.notify_all();
}

}  // namespace _zyr::driver::pwd::responder
