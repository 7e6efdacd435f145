#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/runtime/process/ZyruThreadManager.h"
#include "engine/session/channels/ZyrpSessionChannel.h"
#include "sefo/rt/threads/SefoRunnable.h"

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto {

class ZyrpSessionProperties;
class ZyrpSessionSecondaryChannelCluster;

// An additional connection of an established session that carries part of
// its messages beside the primary channel, through the session's bonding
// filter. On the requesting side it connects by itself on a thread of its
// own (TCP, Kelv or WebSocket to the port the accepting side offered), runs
// a short handshake (WELCOME received, HELLO with the proof that the
// connection belongs to the session sent, RESPONSE received) and starts its
// stages. On the accepting side the cluster hands it an accepted connection
// whose proof it checks before binding it; then it starts its stages.
//
// Start, bind and shutdown exclude one another; once a shutdown has been
// asked, start and bind are refused.
class ZyrpSessionSecondaryChannel : public ZyrpSessionChannel,
                                    public sefo::_rt::SefoRunnable,
                                    public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static constexpr const char* THREAD_NAME_ = "_zyr::proto::ZyrpSessionSecondaryChannel_thread";
    // The most of the encoded session identifier that a HELLO carries.
    static constexpr uint16_t MAX_SESSION_ID_LENGTH_ = 128;

    // Owned by the cluster. A null handler is SefoNullPointerException, one
    // without session properties SefoIllegalStateException.
    static ZyrpSessionSecondaryChannel* createInstance(uint16_t port, bool tcp, bool kelv, uint16_t kelvPort, bool wss,
                                                       bool ws, const std::string& hostname, ZyrpSessionHub* handler,
                                                       uint16_t index, bool server,
                                                       ZyrpSessionSecondaryChannelCluster* cluster);
    ~ZyrpSessionSecondaryChannel() override;

    bool isPrimary() const override { return false; }
    bool isSecondary() const override { return true; }
    bool isLocalLoopback() const override { return false; }
    _zyr::transport::ZyrtLocalLoopback* getLocalLoopback() const override { return nullptr; }

    // Requesting side: the connect thread, and its body.
    void start();
    void __stop();
    void __join();
    bool __isFinished() const;
    void run() override;
    // Connect and handshake, then set up and start.
    void ___start();

    // Accepting side: binds an accepted connection after checking its
    // proof. False when the connection does not fit this channel, or when
    // the channel has been shut down (then alreadyShutdown is set).
    bool bindTransport(_zyr::transport::ZyrtTxCtrlEndPoint* tep, uint16_t index, const uint8_t* encrypted,
                       uint64_t encryptedLength, const uint8_t* mac, uint64_t macLength,
                       _zyr::ipc::ZyrInterProcessIOFilter* filter, bool* alreadyShutdown);
    // Index 0 matches any channel; false for another channel's index.
    bool setupBoundTransport(uint16_t index, _zyr::ipc::ZyrInterProcessIOFilter* filter);
    // SefoIllegalStateException unless bound and established.
    void setupAndStart();

    bool isBound() const;
    bool isEstablished() const;
    bool isStarted() const;
    // Each waits at most the cluster's transport time-out, then fails with
    // ZyrpException reason 0xBFFB.
    void waitForBound();
    void waitForStarted();

    void shutdown(bool immediately, bool verbose);
    void join();
    void unbindTransport();

    uint16_t getPort() const { return _port; }
    bool isTcp() const { return _tcp; }
    bool isKelvService() const { return _kelv; }
    uint16_t getKelvPort() const { return _kelvPort; }
    bool isWss() const { return _wss; }
    bool isWs() const { return _ws; }
    const std::string& getHostname() const { return _hostname; }

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

protected:
    void _setup() override;

private:
    enum Operation : int32_t { NONE_ = 0, STARTING_ = 1, BINDING_ = 2, SHUTTING_DOWN_ = 3 };

    ZyrpSessionSecondaryChannel(uint16_t port, bool tcp, bool kelv, uint16_t kelvPort, bool wss, bool ws,
                                const std::string& hostname, ZyrpSessionHub* handler,
                                ZyrpSessionChannelHandler* channelHandler, uint16_t index, bool server,
                                bool canSendHeader, ZyrpSessionSecondaryChannelCluster* cluster);

    // False when refused (shutdown asked); shutting down is never refused.
    bool _acquire(Operation operation);
    void _release();
    void _waitFor(bool (ZyrpSessionSecondaryChannel::*flag)() const, const char* text);
    // Sets one of the flags _waitFor looks at and wakes its waiters.
    void _setState(std::atomic<bool>& flag, bool value);

    void __connect();
    void _negotiate();
    void _setupStatisticsRecordingLikePrimary();
    void _handshake();
    bool _bindTransport(_zyr::transport::ZyrtTxCtrlEndPoint* tep, uint16_t index, const uint8_t* encrypted,
                        uint64_t encryptedLength, const uint8_t* mac, uint64_t macLength,
                        _zyr::ipc::ZyrInterProcessIOFilter* filter);
    void _setupKelv(const ZyrpSessionProperties& properties);
    bool isBoundAndEstablished() const { return _bound && _established; }
    bool _fits(_zyr::transport::ZyrtTxCtrlEndPoint* tep, uint16_t index) const;
    void _setupBoundTransport(_zyr::ipc::ZyrInterProcessIOFilter* filter);
    void _setupAndStart();
    // Shuts the transport down, deletes it and forgets the flags.
    void _dropTransport();
    void _deleteStages();

    ZyrpSessionSecondaryChannelCluster* _cluster;
    uint16_t _port;
    bool _tcp;
    bool _kelv;
    uint16_t _kelvPort;
    bool _wss;
    bool _ws;
    std::string _hostname;
    std::atomic<bool> _bound{false};
    std::atomic<bool> _negotiated{false};
    std::atomic<bool> _established{false};
    std::atomic<bool> _started{false};
    _zyr::util::ZyruThreadManager _thread;
    std::atomic<bool> _connectFinished{false};
    mutable std::mutex _operationLock;
    std::mutex _setupLock;  // held while the stages are set up and started
    std::condition_variable _operationChanged;
    // Rung by every change of bound, established, started and the connect
    // thread's end.
    std::mutex _stateLock;
    std::condition_variable _stateChanged;
    int32_t _operation = NONE_;
    bool _shutdownRequested = false;
    msg::filter::ZyrpMessageIOFilter* _encryptionFilter = nullptr;
    msg::filter::ZyrpMessageIOFilter* _decryptionFilter = nullptr;
};

}  // namespace _zyr::proto
