#pragma once

#include <sys/time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorder.h"
#include "engine/transport/ZyrtKelvUtil.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/ZyrtWebSocketUtil.h"

namespace _zyr::transport {

class ZyrtBandwidthManagedChannelContext;

// The one object through which a message endpoint and its I/O filter reach
// the transport utility of their connection, whichever transport carries it.
// It owns the utility and forwards every byte-stream, settings, statistics
// and description call to it; a call the utility lacks gets the answer of a
// connection without one. Each forwarding goes through _forward with a
// generic call, so every transport utility takes the same path. No lock:
// the held utility defines what may run at once.
class ZyrtTxCtrlEndPointUtil : public _zyr::ipc::ZyrInterProcessSharedData, public _zyr::util::ZyruStatisticsRecorder {
public:
    // Takes ownership of the utility.
    explicit ZyrtTxCtrlEndPointUtil(ZyrtSocketUtil* socketUtil) noexcept : _socketUtil(socketUtil) {}
    // The WebSocket byte stream is a socket byte stream over a session handle:
    // every forwarding takes the same path.
    explicit ZyrtTxCtrlEndPointUtil(ZyrtWebSocketUtil* webSocketUtil) noexcept
        : _socketUtil(webSocketUtil), _webSocketUtil(webSocketUtil) {}
    // So is the Kelv byte stream over a Kelv socket; the Kelv-only calls
    // reach it as well.
    explicit ZyrtTxCtrlEndPointUtil(ZyrtKelvUtil* kelvUtil) noexcept : _socketUtil(kelvUtil), _kelvUtil(kelvUtil) {}
    ZyrtTxCtrlEndPointUtil(const ZyrtTxCtrlEndPointUtil&) = delete;
    ZyrtTxCtrlEndPointUtil& operator=(const ZyrtTxCtrlEndPointUtil&) = delete;
    // Deletes the utility, which closes its socket unless told otherwise.
    ~ZyrtTxCtrlEndPointUtil() override;

    void setBandwidthManagement(long long sendLimit, long long recvLimit,
                                ZyrtBandwidthManagedChannelContext* sessionSend,
                                ZyrtBandwidthManagedChannelContext* sessionRecv, bool loadManager, bool disable) {
        _forward([&](auto& u) {
            u.setBandwidthManagement(sendLimit, recvLimit, sessionSend, sessionRecv, loadManager, disable);
        });
    }
    void queryBandwidthManagement(long long& sendLimit, long long& recvLimit, bool& loadManager, bool& disable) const {
        _forward([&](auto& u) { u.queryBandwidthManagement(sendLimit, recvLimit, loadManager, disable); });
    }
    void setBandwidthExempt(bool exempt) {
        _forward([&](auto& u) { u.setBandwidthExempt(exempt); });
    }
    void setReceiveBandwidthExempt(bool exempt) {
        _forward([&](auto& u) { u.setReceiveBandwidthExempt(exempt); });
    }
    void forgiveReceived(int64_t bytes) {
        _forward([&](auto& u) { u.forgiveReceived(bytes); });
    }
    void setTimeout(unsigned int timeout, unsigned int specified) {
        _forward([&](auto& u) { u.setTimeout(timeout, specified); });
    }
    unsigned int getTimeout() const {
        return _forward([](auto& u) { return u.getTimeout(); }, 0U);
    }
    void setDeadline(std::chrono::steady_clock::time_point deadline) {
        _forward([&](auto& u) { u.setDeadline(deadline); });
    }
    void setNoBlockRecvMessageBoundary() {
        _forward([](auto& u) { u.setNoBlockRecvMessagetBoundary(); });
    }
    // Kelv only: ignored on other transports.
    void setKelvCongestionMode(unsigned short flags) {
        if (_kelvUtil != nullptr) _kelvUtil->setCongestionMode(flags);
    }
    void notifyKelvCongestionMode(const std::string& mode) {
        if (_kelvUtil != nullptr) _kelvUtil->notifyKelvCongestionMode(mode);
    }
    // Kelv only: SefoIllegalStateException on other transports.
    long long applyKelvTargetThroughput();

    void setTimeoutMonitorSending(bool on) {
        _forward([&](auto& u) { u.setTimeoutMonitorSending(on); });
    }
    bool isTimeoutMonitorSendingEnabled() const {
        return _forward([](auto& u) { return u.isTimeoutMonitorSendingEnabled(); }, false);
    }
    void setSignalHandling(bool on) {
        _forward([&](auto& u) { u.setSignalHandling(on); });
    }
    bool isSignalHandlingEnabled() const {
        return _forward([](auto& u) { return u.isSignalHandlingEnabled(); }, false);
    }
    void setCloseOnDestruct(bool on) {
        _forward([&](auto& u) { u.setCloseOnDestruct(on); });
    }
    bool getCloseOnDestruct() const {
        return _forward([](auto& u) { return u.getCloseOnDestruct(); }, false);
    }
    void notifySenderFinished() {
        _forward([](auto& u) { u.notifySenderFinished(); });
    }

    long long elapsed() const {
        return _forward([](auto& u) { return u.elapsed(); }, 0LL);
    }
    long long tx() const {
        return _forward([](auto& u) { return u.tx(); }, 0LL);
    }
    long long rx() const {
        return _forward([](auto& u) { return u.rx(); }, 0LL);
    }
    double mean_tx() const {
        return _forward([](auto& u) { return u.mean_tx(); }, 0.0);
    }
    double mean_rx() const {
        return _forward([](auto& u) { return u.mean_rx(); }, 0.0);
    }
    double realt_tx(int span, bool* complete) {
        return _forward([&](auto& u) { return u.realt_tx(span, complete); }, 0.0);
    }
    double realt_rx(int span, bool* complete) {
        return _forward([&](auto& u) { return u.realt_rx(span, complete); }, 0.0);
    }
    long long limit_tx() const {
        return _forward([](auto& u) { return u.limit_tx(); }, 0LL);
    }
    long long limit_rx() const {
        return _forward([](auto& u) { return u.limit_rx(); }, 0LL);
    }
    long long limit_tx_in_force() const {
        return _forward([](auto& u) { return u.limit_tx_in_force(); }, -1LL);
    }
    long long drain_tx() const {
        return _forward([](auto& u) { return u.drain_tx(); }, -1LL);
    }
    void restart_drain_tx() {
        _forward([](auto& u) { u.restart_drain_tx(); });
    }
    void queryTransportEndPointDescription(std::string& protocol, std::string& local, std::string& peer) {
        _forward([&](auto& u) { u.queryTransportEndPointDescription(protocol, local, peer); });
    }

    void setupStatisticsRecording(uint32_t interval,
                                  const _zyr::util::ZyruStatisticsRecorderParameters& parameters) override {
        _forward([&](auto& u) { u.setupStatisticsRecording(interval, parameters); });
    }
    uint32_t getStatisticsRecordingInterval() override {
        return _forward([](auto& u) { return u.getStatisticsRecordingInterval(); }, 0U);
    }
    bool runStatisticsRecording(struct timeval* next, bool force) override {
        return _forward([&](auto& u) { return u.runStatisticsRecording(next, force); }, false);
    }
    void teardownStatisticsRecording() {
        _forward([](auto& u) { u.teardownStatisticsRecording(); });
    }
    // SefoIllegalStateException without a utility (both).
    const std::string& getStatisticsRecordingDestination() const;
    const _zyr::util::ZyruStatisticsRecorderParameters* getStatisticsRcordingParameters() const;

    // Without a utility the bytes are dropped.
    void s_send(const void* data, size_t length, int flags) {
        _forward([&](auto& u) { u.s_send(data, length, flags); });
    }
    void s_sendv(const ZyrtSendPiece* pieces, size_t count, int flags) {
        _forward([&](auto& u) { u.s_sendv(pieces, count, flags); });
    }
    void s_flush() {
        _forward([](auto& u) { u.s_flush(); });
    }
    // Null without a utility.
    uint8_t* s_reserve(size_t length, size_t& room) {
        return _forward([&](auto& u) { return u.s_reserve(length, room); }, static_cast<uint8_t*>(nullptr));
    }
    void s_commit(size_t count) {
        _forward([&](auto& u) { u.s_commit(count); });
    }
    bool lendsRoom() const {
        return _forward([](auto& u) { return u.lendsRoom(); }, false);
    }
    // The largest size_t value without a utility.
    size_t s_recv(void* data, size_t length, int flags, bool atMessageBoundary) {
        return _forward([&](auto& u) { return u.s_recv(data, length, flags, atMessageBoundary); },
                        std::numeric_limits<size_t>::max());
    }
    void s_close(bool immediately, bool verbose) {
        _forward([&](auto& u) { u.s_close(immediately, verbose); });
    }
    void s_just_close() {
        _forward([](auto& u) { u.s_just_close(); });
    }
    bool s_is_closed() const {
        return _forward([](auto& u) { return u.s_is_closed(); }, false);
    }
    // On a plain TCP socket only: a WebSocket or Kelv stream ends with its
    // own closing exchange.
    void s_shutdown_and_drain(std::chrono::milliseconds limit, size_t most) {
        if (isSocket()) _socketUtil->s_shutdown_and_drain(limit, most);
    }

    bool isSocket() const noexcept {
        return _socketUtil != nullptr && _webSocketUtil == nullptr && _kelvUtil == nullptr;
    }
    bool isKelv() const noexcept { return _kelvUtil != nullptr; }
    bool isWebSocket() const noexcept { return _webSocketUtil != nullptr; }
    // Whether the utility's local (TCP) port is port.
    bool isSocketWithPorts(unsigned short port) const { return isSocket() && _socketUtil->hasPorts(port); }
    bool isKelvWithPorts(unsigned short port, unsigned short udpPort) const {
        return _kelvUtil != nullptr && _kelvUtil->hasPorts(port, udpPort);
    }
    bool isWebSocketWithPorts(unsigned short port) const {
        return _webSocketUtil != nullptr && _webSocketUtil->hasPorts(port);
    }
    int getSock() const { return isSocket() ? _socketUtil->getSock() : -1; }
    int getKelvSock() const { return _kelvUtil != nullptr ? _kelvUtil->getSock() : -1; }
    int getWebSock() const { return _webSocketUtil != nullptr ? _webSocketUtil->getSock() : -1; }

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    // Calls call on the held utility; answers none without one.
    template <class Call, class Result>
    Result _forward(Call call, Result none) const {
        if (_socketUtil != nullptr) return call(*_socketUtil);
        return none;
    }
    template <class Call>
    void _forward(Call call) const {
        if (_socketUtil != nullptr) call(*_socketUtil);
    }

    ZyrtSocketUtil* _socketUtil = nullptr;
    // The same utility when it is the WebSocket one.
    ZyrtWebSocketUtil* _webSocketUtil = nullptr;
    // The same utility when it is the Kelv one.
    ZyrtKelvUtil* _kelvUtil = nullptr;
};

}  // namespace _zyr::transport
