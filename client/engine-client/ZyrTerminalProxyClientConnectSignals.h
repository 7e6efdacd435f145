#pragma once
// What a connect's polling learns from the client's other threads: an abort
// asked for from a thread other than the connecting one (only noted: the
// connecting thread sends it between two of its exchanges), a question the
// user cancelled, and each step of its connect that the engine tells; each
// wakes the wait between two looks at the engine. Also the open question's
// age, against which the connect ends a question nobody answers, and the
// end of all questions once the handler's threads stop.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace zyrtpc {

class ZyrTerminalProxyClientConnectSignals {
public:
    ZyrTerminalProxyClientConnectSignals() = default;
    ZyrTerminalProxyClientConnectSignals(const ZyrTerminalProxyClientConnectSignals&) = delete;
    ZyrTerminalProxyClientConnectSignals& operator=(const ZyrTerminalProxyClientConnectSignals&) = delete;

    // From any thread.
    void requestAbort(uint16_t reason);
    bool abortRequested() const { return _abortRequested; }
    uint16_t abortReason() const { return _abortReason; }
    // A question was cancelled (or answered with what the engine cannot
    // take): the connect ends.
    void cancel();
    bool cancelled() const { return _cancelled; }
    // The engine told a step of its connect.
    void notice();
    // Waits the time given, less when an abort is asked, a question was
    // cancelled or the engine told a step meanwhile.
    void pause(std::chrono::milliseconds bound);

    // Notes the open question; false when questions have ended.
    bool questionOpened();
    void questionClosed();
    bool questionOpen() const { return _questionSince != 0; }
    // The open question has waited longer than limitMs.
    bool questionTimedOut(int64_t limitMs) const;
    // No question is asked any more.
    void endQuestions() { _questionsEnded = true; }

private:
    void _wake();

    std::atomic<bool> _abortRequested{false};
    std::atomic<uint16_t> _abortReason{0};
    std::atomic<bool> _cancelled{false};
    std::mutex _wakeLock;
    std::condition_variable _wakeCondition;
    // Every wake counted, so that a wait sees one that came as it began.
    uint64_t _notices = 0;
    // When the open question was asked (monotonic milliseconds), 0 when
    // none is open.
    std::atomic<int64_t> _questionSince{0};
    std::atomic<bool> _questionsEnded{false};
};

}  // namespace zyrtpc
