#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <utility>

#include "engine/operations/queues/VuriWorkSignal.h"
#include "engine/runtime/process/ZyruFileSystemIdentity.h"
#include "engine/runtime/process/ZyruThreadManager.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/threads/SefoRunnable.h"

namespace sefo::_rt {
class SefoException;
}

namespace _zyr::driver {

class VuriManager;
class VuriModuleState;

// A worker module of a driver half, running on its own thread under the
// half's manager. Every module runs the same loop (_runLoop) around its
// step (perform): a result of 0 is progress and the next step follows at
// once, 1 to 126 means wait (1 ms after progress, then 2 ms), 127 or more
// ends the loop; a failure aborts the half with the reason it carries.
// A module whose work arrives by a ring of its own signal waits on that
// signal instead of sleeping again once the first pause has passed.
class VuriRunner : public sefo::_rt::SefoRunnable {
public:
    static constexpr uint8_t STEP_PROGRESS_ = 0;
    static constexpr uint8_t STEP_WAIT_ = 2;
    static constexpr uint8_t STEP_NOT_LOADED_ = 126;
    static constexpr uint8_t STEP_FINISHED_ = 127;
    static constexpr uint8_t STEP_ABORTED_ = 254;
    static constexpr uint32_t FIRST_PAUSE_ = 1000;

    // The pause before the next step after a result: none after progress,
    // 1,000 microseconds on the first wait, 2,000 on each further one.
    class Pacer {
    public:
        uint32_t next(uint8_t result) {
            if (result == STEP_PROGRESS_) {
                _waits = 0;
                return 0;
            }
            return ++_waits == 1 ? FIRST_PAUSE_ : 2000;
        }

    private:
        uint32_t _waits = 0;
    };

    VuriRunner() = default;
    VuriRunner(const VuriRunner&) = delete;
    VuriRunner& operator=(const VuriRunner&) = delete;
    // Tears the thread down. A module stops and joins its thread in its own
    // destructor, before the parts its step uses are gone.
    ~VuriRunner() override;

    void run() override = 0;
    virtual void start() = 0;
    virtual uint8_t perform() = 0;

    // False without a manager, else whether it has a reason or is aborting.
    static bool hasAbort(const VuriManager* manager);

    void stop() {
        _threadManager.stop();
        if (_arrivals != nullptr) _arrivals->ring();
    }
    void join() { _threadManager.join(); }
    bool isRunning() const { return _running; }
    bool isStop() const { return _threadManager.isStop(); }
    bool isFinished() const { return _finished; }
    void notifyRunning();
    void notifyFinished();
    void _setManager(VuriManager* manager) { _manager = manager; }

protected:
    bool _hasAbort() const { return hasAbort(_manager); }
    // Abort the manager with the reason the exception carries (an exact
    // VuriException or ZyrpException with a non-zero reason), else 0xFFFE.
    bool _handleAbort(const sefo::_rt::SefoException& e);
    bool _handleAbort(uint16_t reason);
    // The same, false when the abort itself failed (logged).
    bool _handleAbortNoExceptionThrown(const sefo::_rt::SefoException& e) noexcept;
    bool _handleAbortNoExceptionThrown(uint16_t reason) noexcept;
    VuriManager& _checkManager() const;
    void _start(sefo::_rt::SefoRunnable* runnable, const char* name);

    // The common thread body: the step loop of perform with the module's log
    // tag, its end included, under the file-system identity of the user the
    // half acts for (_actAsUser).
    void _runLoop(const char* tag);
    // Gives the calling thread the identity of the user the half acts for
    // (VuriManager::actAsUser); when the process cannot take it, the half
    // is aborted with its reason, which the next step of every module sees
    // before it touches a file.
    void _actAsUser(_zyr::util::ZyruFileSystemIdentity::Scope& scope) noexcept;
    // Around each pause of the loop, for a module that measures its sleeps.
    virtual void _onSleepStarted() {}
    virtual void _onSleepEnded() {}
    // The pause itself: a sleep of the given time, unless the module waits
    // for its work to change instead.
    virtual void _pause(uint32_t microseconds);
    // The signal that everything the module's idle step waits for rings
    // (its queues filling, the modules it follows ending, the peer's ends);
    // set before the thread starts. Each ring wakes this module alone.
    void _arriveBy(VuriWorkSignal& signal) { _arrivals = &signal; }
    // Said by a step that found nothing to do and whose work comes only by
    // a ring of that signal: after the first pause, which lets a burst of
    // work gather, the loop waits for a ring instead of sleeping again. The
    // wait is bounded, so that an abort, which rings nothing, or a change
    // nobody rang for costs at most that bound.
    void _idleUntilRung() { _rungOnly = true; }
    // For a step that found nothing to do and waits, in the step itself, on
    // the condition its work comes by (room made in the queue it fills, a
    // file put, a source named): the wait counts as the module's sleep, and
    // the next step follows without the loop's pause, which would only
    // delay the work that woke it. The step's result stays what it was.
    template <class Wait>
    void _waitInStep(Wait&& wait) {
        _onSleepStarted();
        wait();
        _onSleepEnded();
        _waited = true;
    }
    static constexpr std::chrono::milliseconds ARRIVAL_BOUND_{20};
    // The common start: the thread is named after the tag with "_thread";
    // a failing start aborts the half with 0xBFFB and finishes the module.
    void _startAs(const char* tag);
    // The common frame of perform around one step of the module's work;
    // securityMessage is logged when a refused access aborts the half, the
    // exception's text after it in parentheses; a null one logs the
    // exception's text alone.
    template <class Step>
    uint8_t _performFrame(const char* tag, uint8_t moduleNumber, VuriModuleState& state, const char* securityMessage,
                          Step&& step);
    // The same frame for a module that has more to do than report its end
    // when it sees the abort: endAborted() does it all.
    template <class EndAborted, class Step>
    uint8_t _performFrameEnding(const char* tag, VuriModuleState& state, const char* securityMessage,
                                EndAborted&& endAborted, Step&& step);
    // Runs in the module's thread once its step loop has ended, before the
    // module is marked finished.
    virtual void _onLoopEnded() noexcept {}

private:
    // The part of the frame before the step: 0 when the step may run,
    // STEP_ABORTED_ when the module is to end for an abort.
    uint8_t _beforeStep(VuriModuleState& state);
    void _reportAborted(uint8_t moduleNumber, VuriModuleState& state);
    void _onSecurityFailure(const char* tag, const char* securityMessage, const sefo::_rt::SefoException& e);
    static uint16_t _reasonOf(const sefo::_rt::SefoException& e);

    std::atomic<bool> _running{false};
    std::atomic<bool> _finished{false};
    _zyr::util::ZyruThreadManager _threadManager;
    VuriManager* _manager = nullptr;
    VuriWorkSignal* _arrivals = nullptr;
    bool _rungOnly = false;
    bool _waited = false;
};

template <class Step>
uint8_t VuriRunner::_performFrame(const char* tag, uint8_t moduleNumber, VuriModuleState& state,
                                  const char* securityMessage, Step&& step) {
    return _performFrameEnding(
        tag, state, securityMessage, [this, moduleNumber, &state] { _reportAborted(moduleNumber, state); },
        std::forward<Step>(step));
}

template <class EndAborted, class Step>
uint8_t VuriRunner::_performFrameEnding(const char* tag, VuriModuleState& state, const char* securityMessage,
                                        EndAborted&& endAborted, Step&& step) {
    const uint8_t before = _beforeStep(state);
    if (before == STEP_ABORTED_) endAborted();
    if (before != STEP_PROGRESS_) return before;
    try {
        return step();
    } catch (const sefo::_rt::SefoSecurityException& e) {
        _onSecurityFailure(tag, securityMessage, e);
        return STEP_PROGRESS_;
    }
}

}  // namespace _zyr::driver
