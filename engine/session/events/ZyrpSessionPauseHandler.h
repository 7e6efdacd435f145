#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

namespace _zyr::proto::msg {
class ZyrpNopMessage;
}

namespace _zyr::transport {
class ZyrtEndPoint;
}

namespace _zyr::proto {

class ZyrpKeepAliveSender;

// Counts the pauses of one session, this side's (at most one) and the
// peer's, makes the NOPs that announce this side's pause and its end, turns
// the transport's send time-out monitor off while the session is paused and
// keeps a paused, idle transport alive with a keep-alive NOP.
class ZyrpSessionPauseHandler {
public:
    using Clock = std::chrono::steady_clock;

    ZyrpSessionPauseHandler();
    ZyrpSessionPauseHandler(const ZyrpSessionPauseHandler&) = delete;
    ZyrpSessionPauseHandler& operator=(const ZyrpSessionPauseHandler&) = delete;
    virtual ~ZyrpSessionPauseHandler();

    // The primary channel's endpoint, not owned; may be null.
    void init(_zyr::transport::ZyrtEndPoint* endpoint) { _endpoint = endpoint; }

    virtual bool isPausingByLocal();
    // True when the session passed from running to paused. A second local
    // pause is SefoIllegalStateException.
    virtual bool pause(bool local);
    // True when the session passed from paused to running. A local unpause
    // without a local pause is SefoIllegalStateException; the peer's end of a
    // pause it never announced changes nothing.
    virtual bool unpause(bool local);
    // Ends this side's pause when it has one, else changes nothing: a resume
    // that comes after the session ended the pause itself finds none. True
    // when the session passed from paused to running.
    bool endLocalPause();
    // Reported by the sender while its transport idles; idle is its idle
    // time in seconds. A sender that keeps its connections alive itself
    // decides; otherwise a keep-alive NOP is made after idle / 16 seconds
    // (3 when that is 0) of continuous reports and handed out later.
    virtual msg::ZyrpNopMessage* transportIdling(uint32_t idle, ZyrpKeepAliveSender* sender);
    // The pending pause NOP, else the end-of-pause NOP, else the keep-alive
    // NOP; the caller owns it.
    virtual msg::ZyrpNopMessage* takeNextMessage();

protected:
    // What the idle path reads as now.
    virtual Clock::time_point _now() const { return Clock::now(); }

private:
    bool _pause(bool local);
    // A local unpause without a local pause throws when required, else
    // passes nothing.
    bool _unpause(bool local, bool required);
    bool _unpaused(bool passed);
    void _transportIdling(uint32_t idle);
    bool _isPaused() const { return _localPauses != 0 || _remotePauses != 0; }

    std::mutex _lock;
    uint32_t _localPauses = 0;
    uint32_t _remotePauses = 0;
    bool _idleStarted = false;
    Clock::time_point _idleStart{};
    Clock::time_point _lastIdleReport{};
    _zyr::transport::ZyrtEndPoint* _endpoint = nullptr;
    std::unique_ptr<msg::ZyrpNopMessage> _pauseNop;
    std::unique_ptr<msg::ZyrpNopMessage> _resumeNop;
    std::unique_ptr<msg::ZyrpNopMessage> _keepAliveNop;
};

}  // namespace _zyr::proto
