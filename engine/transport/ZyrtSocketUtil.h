#pragma once

#include <sys/time.h>
#include <sys/uio.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorder.h"
#include "engine/transport/bandwidth/ZyrtBandwidthManagedChannelContext.h"
#include "engine/transport/bandwidth/ZyrtDrainRate.h"
#include "engine/transport/ZyrtBuffer.h"
#include "engine/transport/ZyrtSendPiece.h"
#include "engine/transport/statistics/ZyrtSocketUtilStatistics.h"
#include "engine/transport/statistics/ZyrtSocketUtilStatisticsRecorder.h"
#include "engine/transport/statistics/ZyrtTransportStatisticsRecording.h"

namespace _zyr::transport {

// The byte stream of a message endpoint over one connected TCP socket.
// Outgoing bytes gather in a 64 KiB buffer and go out in the pieces that the
// bandwidth buckets grant; incoming bytes are read under the same control
// and served from a 64 KiB buffer. Socket time-outs bound each system call
// and a time-out monitor decides when a stalled connection has failed.
//
// One thread sends and another receives; closing may come from any thread,
// also while both are blocked. A closing call shuts the socket down (which
// wakes blocked calls), retires the descriptor under the state guard, waits
// until no call holds it and only then closes it, so no call can reach a
// descriptor number that the process has reused.
class ZyrtSocketUtil : public _zyr::ipc::ZyrInterProcessSharedData, public _zyr::util::ZyruStatisticsRecorder {
public:
    static constexpr size_t BUFFER_SIZE_ = 65536;
    // Receive time-out of the short receive time-out mode.
    static constexpr long SHORT_RECV_TIMEOUT_USEC_ = 500000;
    static const std::string SET_TIMEO_LABEL_;
    // What a byte stream over another socket-like transport says in its log
    // lines and exceptions.
    struct Texts {
        const char* clazz;
        const char* closeTag;   // "just_close <tag>[...]"
        const char* stopOn;     // "Stop on a <what> by a signal"
        const char* recvError;  // receive failure other than a time-out
    };

    // The live statistics of a connection and their sampler, which the
    // transport's family provides; the recorder's master is set already.
    struct Recording {
        std::unique_ptr<ZyrtSocketUtilStatistics> statistics;
        std::unique_ptr<ZyrtTransportStatisticsRecording> recorder;
    };

    // Takes over a connected descriptor (see setCloseOnDestruct).
    explicit ZyrtSocketUtil(int sock);
    ZyrtSocketUtil(const ZyrtSocketUtil&) = delete;
    ZyrtSocketUtil& operator=(const ZyrtSocketUtil&) = delete;
    ~ZyrtSocketUtil() override;

    // Buffers the bytes, writing out whenever the buffer fills.
    void s_send(const void* data, size_t length, int flags);
    // The pieces in order, as s_send of each would; on a plain TCP socket,
    // pieces that do not fit the buffer go out with what is buffered in one
    // system call, leaving nothing for the flush.
    void s_sendv(const ZyrtSendPiece* pieces, size_t count, int flags);
    // Writes out everything buffered.
    void s_flush();
    // Room for up to length bytes at the end of the stream that the caller
    // writes in place and then sends with s_commit, after what is buffered
    // (which goes out first): where it lies and its size in room (at least
    // 1, at most length). Null, nothing held, where the byte stream lends no
    // room (see lendsRoom) or a send limit is in force; the caller then
    // sends its bytes with s_send. Nothing else is sent on the stream until
    // the commit.
    uint8_t* s_reserve(size_t length, size_t& room);
    // Sends the first count bytes of the room s_reserve lent, written in
    // place, and ends the loan (0 sends nothing).
    void s_commit(size_t count);
    // Whether s_reserve may lend room: a Kelv socket, whose send ring the
    // bytes are written into.
    bool lendsRoom() const noexcept { return _lendsRoom; }
    // Fills exactly length bytes; 0 when the peer ended the stream before
    // the first byte. atMessageBoundary marks the first read of a message.
    size_t s_recv(void* data, size_t length, int flags, bool atMessageBoundary);
    // Orderly close: unless immediately, waits for notifySenderFinished and
    // flushes first.
    void s_close(bool immediately, bool verbose);
    // Closes now, without flushing. A descriptor not owned (setCloseOnDestruct
    // false) is shut down and let go, never closed: its owner closes it.
    void s_just_close();
    bool s_is_closed() const;
    // Ends this side's sending, then reads and drops what the peer still
    // sends until it ends its stream, limit has passed or most bytes came.
    // A close after it leaves nothing unread that would turn it into a
    // reset, so the peer reads all that was sent before the end. The socket
    // stays open; a closed one is left alone.
    void s_shutdown_and_drain(std::chrono::milliseconds limit, size_t most);

    // New limits hold from now on: what is still owed for an exemption is
    // cut to what the new limit carries in a few seconds (nothing without a
    // limit), and a receive grant left unfilled under the old limits is
    // given up.
    void setBandwidthManagement(long long sendLimit, long long recvLimit,
                                ZyrtBandwidthManagedChannelContext* sessionSend,
                                ZyrtBandwidthManagedChannelContext* sessionRecv, bool loadManager, bool disable);
    void queryBandwidthManagement(long long& sendLimit, long long& recvLimit, bool& loadManager, bool& disable) const;
    // While exempt, sending takes no grant from the bandwidth buckets: the
    // session's sender sets it around each message of an aborted operation,
    // which leaves at once instead of at the limited rate, while the other
    // operations' messages keep the limit. What was sent so is owed to the
    // buckets and paid before the next grant once the exemption ends, up to
    // a few seconds of the limit. Setting it ends a wait for a grant at
    // once. Receiving keeps the limit: what arrives cannot be told apart by
    // operation before it is read.
    void setBandwidthExempt(bool exempt);
    // While the receiving exemption lasts, receiving takes no grant either:
    // the session sets it while an operation is cancelled, so that what the
    // peer had sent of it ahead of the cancel's answer, and the answer, are
    // read at once instead of holding the cancel for as long as the limit
    // takes to read them. What is read so is owed (see _acquire) until the
    // session finds it was the cancelled operation's (forgiveReceived).
    void setReceiveBandwidthExempt(bool exempt);
    // Bytes read while the receiving exemption lasts that were a message of
    // an exempt operation: they are owed no more, and a read the debt held
    // goes on. Nothing outside the exemption, where reads took grants.
    void forgiveReceived(int64_t bytes);
    void setTimeout(unsigned int timeout, unsigned int specified);
    unsigned int getTimeout() const;
    // While a deadline is set (a time of the steady clock; its zero for
    // none), a send or receive that would start past it fails as timed out:
    // a bound on a whole exchange that a peer trickling its bytes cannot
    // stretch, as it stretches each wait's time-out.
    void setDeadline(std::chrono::steady_clock::time_point deadline) noexcept;
    void setNoBlockRecvMessagetBoundary();
    void setTimeoutMonitorSending(bool on);
    bool isTimeoutMonitorSendingEnabled() const;
    void setSignalHandling(bool on);
    bool isSignalHandlingEnabled() const { return _signalHandling; }
    void setCloseOnDestruct(bool on) noexcept { _closeOnDestruct = on; }
    bool getCloseOnDestruct() const noexcept { return _closeOnDestruct; }
    void notifySenderFinished() noexcept {
        _senderFinished = true;
        _senderFinished.notify_all();
    }

    int getSock() const;
    // Whether the local port of the socket is port.
    bool hasPorts(unsigned short port) const;

    long long elapsed() const { return _statistics->elapsed(); }
    long long tx() const { return static_cast<long long>(_statistics->tx()); }
    long long rx() const { return static_cast<long long>(_statistics->rx()); }
    double mean_tx() const { return _statistics->mean_tx(); }
    double mean_rx() const { return _statistics->mean_rx(); }
    double realt_tx(int span, bool* complete) { return _txChannel.getThroughput(span, complete); }
    double realt_rx(int span, bool* complete) { return _rxChannel.getThroughput(span, complete); }
    long long limit_tx() const { return _txChannel.getLimitation(); }
    // The limit sending is held to now, in bits per second: the lowest of
    // the connection's, the session's and the process's; -1 while none
    // applies (management disabled). An exemption of the message being sent
    // does not change it: the stages in front keep to the limit.
    long long limit_tx_in_force() const;
    // Bytes a second the connection's send calls have drained lately (see
    // ZyrtDrainRate), as the senders' queues read ahead at: over plain TCP
    // and Kelv held low until the link has shown its pace
    // (aheadBytesPerSecond). Over WebSocket the queues keep reading ahead at
    // the measure as it stands: a lower start there held a download beside
    // uploads to a third of its limit.
    long long drain_tx() const noexcept {
        return _learnsAhead ? _drained.aheadBytesPerSecond() : _drained.bytesPerSecond();
    }
    // A new transfer starts: the drain is measured afresh (ZyrtDrainRate::
    // restart). Any thread.
    void restart_drain_tx() noexcept { _drained.restart(); }
    // Bytes the send limit has granted so far.
    long long acquired_tx() const { return static_cast<long long>(_statistics->txAcquire()); }
    long long limit_rx() const { return _rxChannel.getLimitation(); }

    // "TCP", the local and the peer address with their ports.
    virtual void queryTransportEndPointDescription(std::string& protocol, std::string& local, std::string& peer);

    void setupStatisticsRecording(uint32_t interval,
                                  const _zyr::util::ZyruStatisticsRecorderParameters& parameters) override;
    uint32_t getStatisticsRecordingInterval() override;
    bool runStatisticsRecording(struct timeval* next, bool force) override;
    void teardownStatisticsRecording();
    const std::string& getStatisticsRecordingDestination() const;
    // The parameters given to the set-up; SefoIllegalStateException before.
    const _zyr::util::ZyruStatisticsRecorderParameters* getStatisticsRcordingParameters() const;

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    // Helpers on a bare descriptor; label goes into their log lines.
    // Socket time-outs for the I/O time-out (none when timeout is 0); -1 with
    // errno in *error when an option is refused.
    static int _set_timeout(int sock, unsigned int timeout, unsigned int specified, const std::string& label,
                            int* error);
    static int _set_short_recv_timeout(int sock, unsigned int timeout, const std::string& label);
    static int _set_sndbuf(int sock, long long bytes, const std::string& label);
    // Asks for the TCP congestion-control algorithm of that name (nothing for
    // an empty name). One the kernel lacks or refuses leaves the system's,
    // with a line in the log: the connection works either way.
    static void _set_congestion_control(int sock, const std::string& name, const std::string& label);
    // Sends short messages at once instead of coalescing them (TCP_NODELAY);
    // a failure (not a TCP socket) is only logged.
    static int _set_nodelay(int sock);
    // The unsent bytes the system holds at most before a send waits
    // (TCP_NOTSENT_LOWAT); a failure is only logged.
    static int _set_notsent_lowat(int sock, int bytes);
    static std::string _get_protoname() { return "TCP"; }
    // "<address>:<port>"; empty for an unconnected socket or a non-socket.
    static std::string _get_sockname(int sock);
    static std::string _get_peername(int sock);
    static unsigned short _get_sockport(int sock);
    static unsigned short _get_peerport(int sock);

protected:
    static const Texts TCP_TEXTS_;

    // For a byte stream over another transport: sock is its handle. The
    // subclass loads the description and closes in its own destructor.
    ZyrtSocketUtil(int sock, Recording recording, const Texts& texts);
    void _closeOnDestruction();
    // Throws ZyrtIOException (timed out) once the deadline has passed.
    void _checkDeadline() const;
    // The calls on the handle, the TCP system calls here.
    virtual ssize_t _sys_send(int sock, const uint8_t* data, size_t count, int flags);
    virtual ssize_t _sys_recv(int sock, uint8_t* data, size_t count, int flags);
    virtual void _sys_shutdown(int sock);
    virtual int _sys_close(int sock);
    virtual int _sys_set_timeout(int sock, unsigned int timeout, unsigned int specified, int* error);
    virtual int _sys_set_short_recv_timeout(int sock, unsigned int timeout);
    virtual unsigned short _sys_sockport(int sock) const;
    // Whether the transport reports progress of the peer on a call that
    // would block (the monitor then counts it as progress); never for TCP.
    virtual bool _sys_progressed(int sock);
    virtual void _loadTransportEndPointDescription();
    // After a send, on a byte stream that follows the pace: what the system
    // holds unsent follows the drain rate (TCP_NOTSENT_LOWAT here).
    virtual void _sys_hold_unsent(int sock, int64_t bytesPerSecond);
    // After a send, on a byte stream that follows the pace, when the drain
    // rate wants them: of the written bytes the send calls have taken so
    // far, those the peer has taken and those still waiting to leave; false
    // where the stream cannot tell (the rate then follows the send calls).
    // A plain TCP socket tells from what it holds (_tcp_delivered).
    virtual bool _sys_delivered(int sock, uint64_t written, uint64_t& delivered, uint64_t& waiting);
    // The room of s_reserve in the transport's own buffer: its size, where
    // it lies in *at, held until _sys_commit sends count bytes of it; -1
    // with errno. The TCP system calls lend none (EOPNOTSUPP).
    virtual ssize_t _sys_reserve(int sock, size_t length, int flags, uint8_t** at);
    virtual int _sys_commit(int sock, size_t count);
    // What the peer of a TCP socket has acknowledged of the written bytes,
    // and what the socket holds unsent; false where the system cannot say.
    // Notes the window the peer offers (see _windowShare).
    bool _tcp_delivered(int sock, uint64_t written, uint64_t& delivered, uint64_t& waiting);
    static bool _tcp_unsent(int sock, uint64_t& unsent);
    // The most one write of a slow link hands the TCP socket, each write
    // ending a segment of its own (see _windowShare); 0 where writes go as
    // they come.
    size_t _segmentShare() const;
    // By the receiving thread, on a byte stream that follows the pace, when
    // the receive limit in force (bits a second, 0 or less for none) has
    // changed: what the system reads ahead of us follows it (the receive
    // buffer here).
    virtual void _sys_hold_received(int sock, long long limit);
    // What the stream holds unread on this side and the room it has let
    // the peer fill beyond that; false where it cannot tell (see
    // _size_rcvbuf). A plain TCP socket tells from itself (_tcp_ahead).
    struct ZyrtReceivedAhead {
        uint64_t unread = 0;
        uint64_t room = 0;
    };
    virtual bool _sys_received_ahead(int sock, ZyrtReceivedAhead& ahead);
    // At a lowering, before what the stream holds is counted: what the
    // transport reads ahead of us on its own stops at the new limit's
    // measure, so that nothing grows behind the count. A TCP socket reads
    // nothing ahead of its buffer.
    virtual void _sys_stop_reading_ahead(int sock, long long limit);
    static bool _tcp_ahead(int sock, ZyrtReceivedAhead& ahead);
    // What reads still take without a grant of what came before a lowering
    // from no limit (see _size_rcvbuf); what a lowering from a limit lets
    // them take is owed, and counts for nothing here.
    int64_t _readAheadOfLowering() const noexcept { return _recvAheadOwed ? 0 : _recvAheadOfLowering; }
    // The bytes the send calls have taken since the connection began.
    uint64_t _sentSoFar() const noexcept { return _sentTotal; }
    ZyrtTransportStatisticsRecording& _statisticsRecorder() noexcept { return *_recorder; }

    // What the system holds of the stream on either side follows the
    // connection's pace (a plain TCP socket, a WebSocket session); set by
    // the constructor.
    bool _followsPace = false;
    // The transport lends room in its send buffer (see s_reserve); set by
    // the constructor.
    bool _lendsRoom = false;
    // The senders' queues read ahead slowly until the link has shown its
    // pace (see drain_tx); set by the constructor.
    bool _learnsAhead = false;
    std::string _protoName;
    std::string _localName;
    std::string _peerName;

private:
    // Holds the descriptor for one system call: taken under the state guard,
    // refused once the descriptor is retired.
    class Use;

    // What a TCP socket holds unsent at most: a sixteenth of a second of the
    // connection's drain rate within these bounds.
    static constexpr int64_t NOTSENT_LOWAT_LEAST_ = 4 << 10;
    static constexpr int64_t NOTSENT_LOWAT_MOST_ = 128 << 10;
    // The largest segment a TCP socket builds: 64 KiB, over loop-back too.
    static constexpr uint64_t LARGEST_SEGMENT_ = 64 << 10;

    // Bytes that go out in order as one run: the buffered head first, then
    // the caller's pieces. consume shortens the parts in place, so part[0]
    // keeps what is left of the head.
    struct Pieces {
        static constexpr size_t MAX_PARTS = 4;
        iovec part[MAX_PARTS] = {};
        size_t parts = 0;
        size_t first = 0;
        void add(const void* data, size_t length);
        size_t total() const;
        const void* position() const;
        void consume(size_t n);
    };

    void _flush(int flags);
    // Sends all of pieces, whose first part is the buffered head of buffered
    // bytes, and drops what of the head went out.
    void _sendBuffered(Pieces& pieces, size_t buffered, int flags);
    // Sends what the bandwidth limit grants of pieces and consumes it.
    size_t _send_acquiring(Pieces& pieces, int flags);
    // The outcome of one system call for the time-out monitor, and when the
    // call began (see _calling).
    struct Monitored {
        bool active = false;
        bool progressed = false;
        unsigned int count = 0;
        int error = 0;
        bool called = false;
        struct timeval began {};
    };
    // Notes that the system call of monitored begins now.
    static void _calling(Monitored* monitored);
    // One system call with at most limit bytes of pieces.
    ssize_t _send(const Pieces& pieces, size_t limit, int flags, Monitored* monitored);
    // The send call of bytes, made as the drain measure wants it (asked not
    // to wait first while it follows the pace, see _send); its result, with
    // whether the link held it in hold and errno in error.
    template <class Call>
    ssize_t _paced(int sock, size_t bytes, int flags, ZyrtDrainRate::Hold& hold, int& error, Call call);
    // What follows a send call of _paced: the drain measure, the statistics,
    // the time-out monitor and what the system holds unsent.
    void _sent(int sock, ssize_t result, ZyrtDrainRate::Hold hold, Monitored* monitored);
    ssize_t _recv(uint8_t* data, size_t count, int flags, Monitored* monitored);
    // After a send (see _sys_hold_unsent).
    void _follow_drain(int sock);
    // On a plain TCP socket that follows the pace, before a send: waits
    // while the socket holds the mark or more unsent; true when it held
    // the mark or more.
    bool _wait_unsent_below_mark(int sock);
    // The most a send may add to what waits unsent (see its comment).
    int64_t _windowShare() const;
    // By the receiving thread (see _sys_hold_received).
    void _size_rcvbuf(int sock);
    // Raises a cut of the receive buffer to value (as SO_RCVBUF asks it) to
    // what the peer was let send may still need; false where no cut can be
    // made yet (see its comment).
    bool _cut_keeps_arriving(int sock, int& value);
    // Gives the window back the size the buffer allows, where it was held.
    void _unclamp_window(int sock);
    // exemptPart: how much of the grant an exemption gave.
    size_t _recv_acquire(size_t wanted, size_t& exemptPart);
    // A grant of the direction's channel after what the direction still
    // owes; exempted (receiving only) is set when an exemption gave it.
    // Unless waits, 0 where the caller would wait for one.
    int _acquire(ZyrtBandwidthManagedChannelContext& channel, size_t count, bool receiving, bool* exempted,
                 bool waits = true);
    // Adds bytes to a debt, up to what the limit carries in a few seconds.
    static void _owe(std::atomic<int64_t>& debt, int64_t bytes, long long limit);
    void _handle_timeout_monitor(int sock, long result, Monitored* monitored, const char* label);
    bool _check_transport_timedout(int error, bool monitorActive, size_t transferred, bool atMessageBoundary,
                                   bool isSend);
    void _retryOrThrow(ssize_t result, const Monitored& monitored, size_t transferred, bool atMessageBoundary,
                       bool isSend, const void* position);

    const char* _clazz;
    Texts _texts;
    mutable std::mutex _stateMutex;
    std::condition_variable _stateIdle;
    int32_t _sharedCount = 0;
    std::atomic<int32_t> _sock{-1};
    ZyrtBuffer _sendBuffer;
    ZyrtBuffer _recvBuffer;
    int64_t _recvCredit = 0;
    // What the receiving thread owes of the message it is reading (since
    // the last read at a message boundary) and of the one before: the
    // session can tell whose a message is only once it is whole, and hands
    // it on while the next one is read, so neither is held to a receiving
    // exemption's lead (see _acquire).
    int64_t _rxMessageOwed = 0;
    int64_t _rxPreviousOwed = 0;
    // Set by setBandwidthManagement, taken by the receiving thread, which
    // then keeps no more credit than _recvCreditKept.
    std::atomic<bool> _recvCreditVoid{false};
    std::atomic<int64_t> _recvCreditKept{0};
    // The receive limit in force as the last setBandwidthManagement left it.
    std::atomic<long long> _recvLimitInForce{-1};
    // Taken with it on a byte stream that follows the pace: what is read
    // ahead is sized again; set once the receive buffer has a size of ours.
    bool _recvLimitChanged = false;
    // What SO_RCVBUF was last asked for, 0 before the first ask.
    int _recvBufferAsked = 0;
    // The buffer is held larger than the limit asks while the peer's
    // segments are larger, or while what it holds and offers does not fit
    // the cut (see _sys_hold_received).
    bool _recvBufferHeldOpen = false;
    // The receive limit in force the buffer was last sized for (-1 none);
    // NOT_SIZED_ before the first sizing.
    static constexpr long long NOT_SIZED_ = LLONG_MIN;
    long long _recvSizedFor = NOT_SIZED_;
    // Bytes still to read without a grant that the stream held or had let
    // the peer send when the limit was lowered, and whether the buffer is
    // cut only as that room closes (see _size_rcvbuf).
    int64_t _recvAheadOfLowering = 0;
    bool _recvHoldsRoom = false;
    // Whether what is so read is owed: the limit lowered was one itself.
    bool _recvAheadOwed = false;
    // Set once that is read: what the stream holds is sized for the limit.
    bool _recvResizeDue = false;
    // The window clamp the system had before _cut_drops_nothing held the
    // window; 0 while it is not held.
    int _recvWindowClampBefore = 0;
    ZyrtDrainRate _drained;
    // The bytes the send calls have taken since the connection began.
    uint64_t _sentTotal = 0;
    // Set when a send waited the whole bound for unsent bytes to leave;
    // cleared once they fall below the mark.
    bool _unsentWaitSpent = false;
    // The unsent bytes the system holds at most now; 0 before it is set.
    int _notSentLowat = 0;
    // The window the peer offered at the last look at its drain that found
    // it open; 0 before the first.
    uint64_t _peerWindow = 0;
    // Bytes a small receive reads ahead into the receive buffer.
    size_t _recvAhead = BUFFER_SIZE_;
    ZyrtBandwidthManagedChannelContext _txChannel;
    ZyrtBandwidthManagedChannelContext _rxChannel;
    int64_t _sendLimit = -1;
    int64_t _recvLimit = -1;
    bool _loadManager = false;
    // Read by the sender's thread and by the session's stages.
    std::atomic<bool> _bandwidthManagementDisabled{false};
    // The exemptions and the wake of a wait for a grant (setBandwidthExempt),
    // and the bytes sent and read while exempt, still owed to the buckets.
    std::atomic<bool> _bandwidthExempt{false};
    std::atomic<bool> _receiveExempt{false};
    std::atomic<int64_t> _txDebt{0};
    std::atomic<int64_t> _rxDebt{0};
    std::mutex _grantMutex;
    std::condition_variable _grantWake;
    std::atomic<bool> _senderFinished{false};
    mutable std::mutex _monitorMutex;
    uint32_t _timeout = 0;
    bool _monitorActive = false;
    uint32_t _monitorCount = 0;
    struct timeval _monitorStart {};
    bool _noBlockRecvMessageBoundary = false;
    bool _timeoutMonitorSendingDisabled = false;
    bool _signalHandling = false;
    bool _closeOnDestruct = true;
    // setDeadline's, in nanoseconds of the steady clock; 0 for none.
    std::atomic<int64_t> _deadline{0};
    // A plain TCP socket sends the buffered bytes and the caller's in one
    // system call; a byte stream over another transport has only _sys_send.
    bool _gathers = false;
    // The descriptor held from s_reserve to s_commit, the room's size and
    // whether the link held the reservation.
    std::unique_ptr<Use> _reservation;
    size_t _reserved = 0;
    ZyrtDrainRate::Hold _reservedHold = ZyrtDrainRate::Hold::UNTOLD;
    std::unique_ptr<ZyrtSocketUtilStatistics> _statistics;
    std::unique_ptr<ZyrtTransportStatisticsRecording> _recorder;
    _zyr::util::ZyruStatisticsRecorderParameters* _recordingParameters = nullptr;
};

}  // namespace _zyr::transport
