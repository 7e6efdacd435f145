#pragma once

#include <sys/time.h>

#include <atomic>
#include <cstdint>
#include <string>

namespace sefo::_rt {
class SefoException;
}
namespace _zyr::util {
class ZyruStatisticsRecorderParameters;
}
namespace _zyr::transport {
class ZyrtTxCtrlEndPoint;
class ZyrtLocalLoopback;
class ZyrtBandwidthManagedChannelContext;
}  // namespace _zyr::transport
namespace _zyr::proto::filter {
class ZyrpChannelBondingHub;
class ZyrpSessionEncrypter;
class ZyrpSessionDecrypter;
class ZyrpSessionCompressor;
class ZyrpSessionDecompressor;
}  // namespace _zyr::proto::filter

namespace _zyr::proto {

class ZyrpSessionHub;
class ZyrpSessionChannelHandler;
class ZyrpSessionSender;
class ZyrpSessionReceiver;
class ZyrpTransportStatistics;

// One transport connection of a negotiated session with the threads that
// move its messages: a sender and a receiver, and where negotiated an
// encrypter, decrypter, compressor and decompressor. The sending chain pulls
// sender <- encrypter <- compressor <- bonding filter (or session handler);
// the receiving chain pushes receiver -> decrypter -> decompressor ->
// bonding filter (or session handler). Threads start sender, encrypter,
// compressor, decompressor, decrypter, receiver and stop, halt and join
// compressor, encrypter, sender, receiver, decrypter, decompressor.
//
// The pointers are set during set-up, before any thread starts, and only
// read afterwards; can-send-content is the one value that changes while the
// threads run.
class ZyrpSessionChannel {
public:
    ZyrpSessionChannel() = default;
    ZyrpSessionChannel(const ZyrpSessionChannel&) = delete;
    ZyrpSessionChannel& operator=(const ZyrpSessionChannel&) = delete;
    // Threads must have been joined before.
    virtual ~ZyrpSessionChannel();

    virtual uint16_t getIndex() const { return _index; }
    virtual bool isPrimary() const = 0;
    virtual bool isSecondary() const = 0;
    virtual bool isLocalLoopback() const = 0;
    virtual bool isServer() const { return _server; }
    virtual bool isFinished() const { return _finished; }
    virtual bool isConnected() const { return _tep != nullptr; }
    virtual _zyr::transport::ZyrtTxCtrlEndPoint* getTxcTep() const { return _tep; }
    virtual _zyr::transport::ZyrtLocalLoopback* getLocalLoopback() const = 0;
    // Without an endpoint: false and -1.
    virtual bool isSocket() const;
    virtual int getSocket() const;
    virtual bool isKelv() const;
    virtual int getKelvSocket() const;
    virtual bool isWebSocket() const;
    virtual int getWebSocket() const;
    // Binds the far end of both chains to the session's bonding filter.
    virtual void bindChannelBondingFilter(filter::ZyrpChannelBondingHub* filter);
    // Adds this channel's transport figures to the record.
    virtual void queryTransportStatistics(ZyrpTransportStatistics& statistics);
    // Content throughput in bits per second of the sender, the encrypter and
    // the compressor; an output whose stage is missing is left unchanged.
    virtual void queryPresentationStatistics(float& send, float& encryption, float& compression) const;
    virtual void setBandwidthManagement(int64_t sendBps, int64_t receiveBps,
                                        _zyr::transport::ZyrtBandwidthManagedChannelContext* transmit,
                                        _zyr::transport::ZyrtBandwidthManagedChannelContext* receive, bool loadManager,
                                        bool disabled);
    // Bits per second the channel's sending goes at now: the limit in force,
    // or what the connection has drained lately where that is less (a peer
    // that reads at a limit of its own, which this side cannot know, or a
    // slow link); -1 while neither is known.
    int64_t getSendPaceInForce() const;
    virtual void setTransportTimeout(uint32_t timeout, uint32_t second);
    virtual void notifyKelvCongestionMode(const std::string& mode);
    virtual void queryTransportEndPointDescription(std::string& protocol, std::string& local, std::string& foreign);
    virtual void setupStatisticsRecording(uint32_t interval, const _zyr::util::ZyruStatisticsRecorderParameters& p);
    virtual uint32_t getStatisticsRecordingInterval();
    // The next wake-up is never later than 128 ms.
    virtual bool runStatisticsRecording(struct timeval* next, bool force);
    virtual void setNoBlockRecvMessageBoundary();
    virtual void onNoTransportWorkAnyMore() {}
    // The transport failed (reason); byAnotherChannel when the failure of
    // another channel of the session ends this one.
    virtual void noTransportWorkAnyMore(uint16_t reason, bool byAnotherChannel);

    bool canSendHeader() const { return _canSendHeader; }
    bool canSendContent() const { return _canSendContent.load(std::memory_order_acquire); }
    bool worksWithEncryption() const { return _encrypter != nullptr && _decrypter != nullptr; }
    bool worksWithCompression() const { return _compressor != nullptr && _decompressor != nullptr; }
    // Hands an exception from the bonding filter's thread to the receiving
    // chain.
    void abort(const sefo::_rt::SefoException& e);
    void closeTransport();
    bool isTransportClosed() const;
    const _zyr::util::ZyruStatisticsRecorderParameters* getStatisticsRcordingParameters() const;

    // The session handler's channel handler: SefoNullPointerException
    // without a handler, SefoIllegalArgumentException without a channel
    // handler.
    static ZyrpSessionChannelHandler* getChannelHandler(ZyrpSessionHub* handler);

    ZyrpSessionSender* getSender() const { return _sender; }
    ZyrpSessionReceiver* getReceiver() const { return _receiver; }
    filter::ZyrpSessionEncrypter* getEncrypter() const { return _encrypter; }
    filter::ZyrpSessionDecrypter* getDecrypter() const { return _decrypter; }
    filter::ZyrpSessionCompressor* getCompressor() const { return _compressor; }
    filter::ZyrpSessionDecompressor* getDecompressor() const { return _decompressor; }
    filter::ZyrpChannelBondingHub* getChannelBondingFilter() const { return _bonding; }

protected:
    ZyrpSessionChannel(_zyr::transport::ZyrtTxCtrlEndPoint* tep, ZyrpSessionHub* handler,
                       ZyrpSessionChannelHandler* channelHandler, uint16_t index, bool server, bool canSendHeader,
                       bool canSendContent);
    ZyrpSessionChannel(ZyrpSessionHub* handler, ZyrpSessionChannelHandler* channelHandler, uint16_t index, bool server,
                       bool canSendHeader, bool canSendContent);

    // Builds sender, receiver and stages.
    virtual void _setup() = 0;
    virtual void _start();
    virtual void _stop();
    virtual void _halt();
    virtual void _join();
    virtual void _onJoinFinished() { _finished = true; }
    virtual void _closeTransport(bool flag);

    void _checkSender() const;
    void _checkReceiver() const;
    void _checkChannelHandler() const;
    void _checkTxcTep() const;
    void _checkHandler() const;

    uint16_t _index = 0;
    bool _server = false;
    bool _finished = false;
    bool _canSendHeader = false;
    std::atomic<bool> _canSendContent{false};
    _zyr::transport::ZyrtTxCtrlEndPoint* _tep = nullptr;
    ZyrpSessionHub* _handler = nullptr;
    filter::ZyrpChannelBondingHub* _bonding = nullptr;
    ZyrpSessionSender* _sender = nullptr;
    ZyrpSessionReceiver* _receiver = nullptr;
    filter::ZyrpSessionEncrypter* _encrypter = nullptr;
    filter::ZyrpSessionDecrypter* _decrypter = nullptr;
    filter::ZyrpSessionCompressor* _compressor = nullptr;
    filter::ZyrpSessionDecompressor* _decompressor = nullptr;
    ZyrpSessionChannelHandler* _channelHandler = nullptr;

private:
    void _destruct();
};

// The kinds a sending thread of the channel takes from the bonding filter;
// a thread without a channel takes every kind.
inline bool carriesHeader(const ZyrpSessionChannel* channel) {
    return channel == nullptr || channel->canSendHeader();
}
inline bool carriesContent(const ZyrpSessionChannel* channel) {
    return channel == nullptr || channel->canSendContent();
}

}  // namespace _zyr::proto
