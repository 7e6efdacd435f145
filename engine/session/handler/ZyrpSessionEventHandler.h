#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/runtime/process/ZyruThreadManager.h"
#include "engine/transport/bandwidth/ZyrtThroughputBasedOptimizer.h"
#include "sefo/rt/threads/SefoRunnable.h"

namespace _zyr::proto::evt {
class ZyrpEvent;
class ZyrpPauseEvent;
class ZyrpTxUnitSizeEvent;
class ZyrpTxUnitSizeSetupEvent;
}  // namespace _zyr::proto::evt

namespace _zyr::proto::filter {
class ZyrpSessionChannelBondingFilter;
}

namespace _zyr::proto {

class ZyrpSessionHandler;

// The session's event thread: every 64 ms it carries out the next event an
// operation queued for the session (a unit-size set-up, the unit size in
// use, a pause or its end), measures the session's transmit throughput and
// lets the throughput-based optimizer tune the header and content unit
// sizes; each size it settles on is announced to the operations. The
// session handler and the bonding filter are borrowed.
class ZyrpSessionEventHandler : public sefo::_rt::SefoRunnable {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::proto::ZyrpSessionEventHandler";
    static constexpr const char* THREAD_NAME_ = "_zyr::proto::ZyrpSessionEventHandler_thread";
    // The pause after each step.
    static constexpr uint32_t PACE_MICROSECONDS_ = 64000;
    // The pause once the session has idled for IDLE_STEPS_ steps: no event
    // and nothing moving.
    static constexpr uint32_t IDLE_PACE_MICROSECONDS_ = 250000;
    static constexpr uint32_t IDLE_STEPS_ = 16;

    // A new handler owned by the caller.
    static ZyrpSessionEventHandler* createInstance(ZyrpSessionHandler* sessionHandler);

    explicit ZyrpSessionEventHandler(ZyrpSessionHandler* sessionHandler);
    ~ZyrpSessionEventHandler() override;
    ZyrpSessionEventHandler(const ZyrpSessionEventHandler&) = delete;
    ZyrpSessionEventHandler& operator=(const ZyrpSessionEventHandler&) = delete;

    void start();
    // Asks the thread to stop; a pause in progress ends at once.
    void stop();
    void join();
    // Set before the thread starts; null when the session has none.
    void setChannelBondingFilter(filter::ZyrpSessionChannelBondingFilter* filter) { _channelBondingFilter = filter; }

    void run() override;

    // One pass of the thread: the next event, the throughput, the optimizer.
    // True when it performed an event or the transport moved data.
    bool _step();
    // The session's real-time transmit rate in bits per second over the
    // optimizer's interval; valid is set when the measurement covers it.
    double _queryTransportThroughput(bool* valid);
    void _notifyTxUnitSize();
    void _notifyTxUnitSizeHeader();
    void _notifyTxUnitSizeContent();
    void _perform(evt::ZyrpEvent* event);
    void _perform(evt::ZyrpTxUnitSizeEvent* event);
    void _perform(evt::ZyrpTxUnitSizeSetupEvent* event);
    void _perform(evt::ZyrpPauseEvent* event);

private:
    ZyrpSessionHandler& _checkSessionHandler() const;
    // Announces the optimizer's size of the kind when it changed.
    void _notifyTxUnitSize(uint8_t optimizerKind, uint8_t eventType, evt::ZyrpTxUnitSizeEvent* event,
                           uint32_t& lastSize, const char* logLine);
    // The pause after a step; true when a stop was asked meanwhile.
    bool _pace();

    ZyrpSessionHandler* _sessionHandler = nullptr;
    filter::ZyrpSessionChannelBondingFilter* _channelBondingFilter = nullptr;
    _zyr::util::ZyruThreadManager _threadManager;
    _zyr::transport::ZyrtThroughputBasedOptimizer _optimizer;
    uint32_t _lastHeaderSize = 0;
    std::unique_ptr<evt::ZyrpTxUnitSizeEvent> _headerEvent;
    uint32_t _lastContentSize = 0;
    std::unique_ptr<evt::ZyrpTxUnitSizeEvent> _contentEvent;

    std::mutex _paceLock;
    std::condition_variable _paceCondition;
    bool _stopAsked = false;
    uint32_t _idleSteps = 0;
};

}  // namespace _zyr::proto
