#include "engine/operations/raw-listing/responder/ZyrdrListRawCommandReceiver.h"

#include <chrono>

#include "engine/operations/raw-listing/VuriListRawWire.h"
#include "engine/operations/raw-listing/session/VuriListRawResponderSessionAdapter.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::listraw::responder {

using W = VuriListRawWire;

namespace {
// Only a guard: the module wakes the wait as it takes each text.
constexpr auto ROOM_BOUND = std::chrono::milliseconds(500);
}  // namespace

ZyrdrListRawCommandReceiver::ZyrdrListRawCommandReceiver(ZyrdrListRawManager& manager)
    : VuriSignalledWorker(CLAZZ_, W::MODULE_RECEIVER_, manager.signal(), BOUND_,
                          "You have a security error during receiving a result of listing files or directories"),
      _manager(manager) {
    _setManager(&manager);
}

ZyrdrListRawCommandReceiver::~ZyrdrListRawCommandReceiver() {
    {
        std::lock_guard<std::mutex> guard(_lock);
        stop();
    }
    _room.notify_all();
    shutdown();
}

bool ZyrdrListRawCommandReceiver::_gone() const {
    return isStop() || isFinished() || _hasAbort();
}

void ZyrdrListRawCommandReceiver::notifyTexts(std::vector<VuriListRawText>& texts) {
    bool first = false;
    {
        std::unique_lock<std::mutex> lock(_lock);
        while (_queuedBytes >= BYTE_LIMIT_ && !_gone()) {
            _delivererWaiting = true;
            _room.wait_for(lock, ROOM_BOUND);
        }
        _delivererWaiting = false;
        first = _texts.empty();
        for (VuriListRawText& text : texts) {
            _queuedBytes += text.getText().size();
            _texts.push_back(std::move(text));
        }
    }
    // The module takes everything each time: it waits only on an empty
    // queue.
    if (first) wake();
}

void ZyrdrListRawCommandReceiver::notifyExitCode(uint16_t exitCode) {
    {
        std::lock_guard<std::mutex> guard(_lock);
        if (_exitCodeReceived) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
        _exitCodeReceived = true;
        _exitCode = exitCode;
    }
    wake();
}

bool ZyrdrListRawCommandReceiver::hasExitCode() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _exitCodeReceived;
}

uint16_t ZyrdrListRawCommandReceiver::getExitCode() const {
    std::lock_guard<std::mutex> guard(_lock);
    return _exitCode;
}

void ZyrdrListRawCommandReceiver::_takeAll(std::deque<VuriListRawText>& taken) {
    bool waiting = false;
    {
        std::lock_guard<std::mutex> guard(_lock);
        taken.swap(_texts);
        _queuedBytes = 0;
        waiting = _delivererWaiting;
    }
    if (waiting) _room.notify_all();
}

uint8_t ZyrdrListRawCommandReceiver::_step() {
    ZyrdrListRawOutputListener& output = _manager.output();
    std::deque<VuriListRawText> taken;
    _takeAll(taken);
    if (!taken.empty()) {
        if (!_started) {
            output.onStarted();
            _started = true;
        }
        for (const VuriListRawText& text : taken) output.onLineTextReceived(text.getText(), text.includeLineBreak());
        return STEP_PROGRESS_;
    }
    const bool fin = _manager.isFinReceived();
    bool exitCode = false;
    uint16_t code = 0;
    {
        std::lock_guard<std::mutex> guard(_lock);
        // A text may have come since the take.
        if (!_texts.empty()) return STEP_PROGRESS_;
        exitCode = _exitCodeReceived;
        code = _exitCode;
    }
    if (!_endOfLinesNotified && (fin || exitCode)) {
        output.onEndOfLines();
        _endOfLinesNotified = true;
    }
    if (!fin) return STEP_WAIT_;
    if (!_exitNotified) {
        if (exitCode)
            output.onExitNotified(code);
        else
            output.onExitNotified();
        _exitNotified = true;
    }
    _manager.onModuleFinished(W::MODULE_RECEIVER_, VuriManager::MODULE_RESULT_FINISHED_, getState());
    return STEP_FINISHED_;
}

}  // namespace _zyr::driver::listraw::responder
