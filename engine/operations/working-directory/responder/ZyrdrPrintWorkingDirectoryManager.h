#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "engine/operations/working-directory/VuriPrintWorkingDirectorySideManager.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryText.h"
#include "engine/operations/working-directory/responder/ZyrdrPrintWorkingDirectoryOutput.h"

namespace _zyr::driver::pwd::session {
class VuriPrintWorkingDirectoryResponderSessionAdapter;
}

namespace _zyr::driver::pwd::responder {

// The requesting side's manager: the output listener, the texts received
// and not yet handed to it, and the end of the text reception (the peer's
// FIN, or its notice that the resolver finished). Texts wait while 64 KiB
// or more are queued: the session thread that delivers them waits on a
// condition that the receiver signals as it hands texts over, so neither
// side spins.
class ZyrdrPrintWorkingDirectoryManager : public VuriPrintWorkingDirectorySideManager {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::pwd::responder::ZyrdrPrintWorkingDirectoryManager";
    static constexpr const char* LISTENER_CLAZZ_ =
        "_zyr::driver::pwd::responder::ZyrdrPrintWorkingDirectoryEventListenerImpl";
    static constexpr uint64_t TEXT_BYTE_LIMIT_ = 0x10000;

    ZyrdrPrintWorkingDirectoryManager();
    ~ZyrdrPrintWorkingDirectoryManager() override;

    void setup(session::VuriPrintWorkingDirectorySessionManager& sessionManager,
               const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter,
               session::VuriPrintWorkingDirectoryResponderSessionAdapter* adapter);
    session::VuriPrintWorkingDirectoryResponderSessionAdapter& adapter() const;

    // Null for the default (the output log).
    void setOutputListener(ZyrdrPrintWorkingDirectoryOutputListener* listener) { _output = listener; }
    void notifyWorkingDirectory(const std::string& directory);
    // The line break the receiver writes once its reception ended.
    void notifyReceptionEnded();

    // A copy of the text is queued; waits, while the queue holds the limit
    // or more, until the receiver takes texts or the operation aborts.
    void queueText(const VuriPrintWorkingDirectoryText& text);
    // The oldest queued text, when there is one.
    bool takeText(VuriPrintWorkingDirectoryText& text);
    bool hasTexts() const;
    void notifyFin();
    bool isFinReceived() const { return _fin; }

protected:
    void _onAbortCompleted() override;
    void _onAbortSet() override;

private:
    std::unique_ptr<ZyrdrPrintWorkingDirectoryOutputListenerImpl> _outputLog;
    ZyrdrPrintWorkingDirectoryOutputListener* _output = nullptr;
    mutable std::mutex _textsLock;
    std::condition_variable _textsTaken;
    std::deque<VuriPrintWorkingDirectoryText> _texts;
    uint64_t _queuedBytes = 0;
    std::atomic<bool> _fin{false};
};

}  // namespace _zyr::driver::pwd::responder
