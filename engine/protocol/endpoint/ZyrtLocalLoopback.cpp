/*
 * Passes message objects between two ends in one process through two queues, one for each
 * direction, handing over references instead of bytes. The supported sends meet in _send, which
 * takes a reference for the peer and waits while the queue is full. On the receiving side the
 * handshake calls block until a message, a time-out or a close, whereas receiveNextMessage polls
 * once and is meant to be paired with waitForReceive. Sends and receives hold a Visit on their
 * queue, which keeps close() from finishing under them. Both queues must be set before any
 * traffic; byte counts sit under one lock per direction and feed the mean rates.
 */
#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"

#include <cerrno>
#include <memory>

#include "engine/protocol/endpoint/ZyrtEndPointRefusal.h"
#include "engine/runtime/ZyrpHeldMessage.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopbackQueue.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"
#include "engine/protocol/messages/ZyrpDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"
#include "engine/transport/ZyrtTimeoutException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

using namespace _zyr::proto::msg;

namespace {
// Logs and exceptions carry this name, which differs from the C++ name of the class.
constexpr const char* CLAZZ = "_zyr::transport::ZyrtLocalLoopbackChannelEndPoint";

// One kind by the message's own predicate; single and multiple forms share
// a row.
struct LoopbackKind {
    bool (ZyrpMessage::*is)() const;
    ZyrtMessageKind kind;
};

using K = ZyrtMessageKind;
// receiveNextMessage takes the first row whose predicate holds. WELCOME and HELLO have no row, so
// they can only be received through the handshake calls.
constexpr LoopbackKind LOOPBACK_KINDS[] = {
    {&ZyrpMessage::isRequest, K::REQUEST},
    {&ZyrpMessage::isResponse, K::RESPONSE},
    {&ZyrpMessage::isFileRequest, K::FILE_REQUEST},
    {&ZyrpMessage::isDataChunk, K::DATA_CHUNK},
    {&ZyrpMessage::isFileResponse, K::FILE_RESPONSE},
    {&ZyrpMessage::isFileSyncRequest, K::FILE_SYNC_REQUEST},
    {&ZyrpMessage::isFileSyncResponse, K::FILE_SYNC_RESPONSE},
    {&ZyrpMessage::isTextBlock, K::TEXT_BLOCK},
    {&ZyrpMessage::isSignal, K::SIGNAL},
    {&ZyrpMessage::isNop, K::NOP},
};

int readClock(struct timespec* t) {
    return ::clock_gettime(CLOCK_MONOTONIC, t) == 0 ? 0 : errno;
}

// Whole seconds on the monotonic clock since start; a clock that cannot be
// read counts as the time being up.
unsigned long long secondsSince(const struct timespec& start) {
    struct timespec now {};
    if (readClock(&now) != 0) return ~0ULL;
    // The borrow keeps a started second from counting as whole: from 10.9 s to 12.1 s the seconds
    // differ by 2, less 1 gives 1.
    return static_cast<unsigned long long>(now.tv_sec - start.tv_sec) - (now.tv_nsec < start.tv_nsec ? 1 : 0);
}
}  // namespace

// A clock failure does not stop construction. The error is kept, and elapsed() then reports 0,
// which in turn makes the mean rates 0.
ZyrtLocalLoopback::ZyrtLocalLoopback() {
    _startError = readClock(&_start);
    if (_startError != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Initializing a date and time at starting using local loopback was failed (err=%d).", _startError);
    }
}

// Unlike the other transport options, which are accepted and ignored, this one always throws.
long long ZyrtLocalLoopback::applyKelvTargetThroughput() {
    throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
}

ZyrpSignalMessage* ZyrtLocalLoopback::abort(unsigned short reason) {
    // The unique_ptr frees the signal if preparing or sending it throws. On success the caller
    // gets the pointer, while the peer has its own reference from _send.
    std::unique_ptr<ZyrpSignalMessage> signal(ZyrpSignalMessage::createInstance(reason, true));
    // Must come before the send, because the peer may read this same object as soon as it is
    // queued.
    signal->_fix2send();
    sendSignal(signal.get());
    return signal.release();
}

// The line comes from the caller, so the exception points at the send or receive that failed and
// not at this helper.
ZyrtLocalLoopbackQueue& ZyrtLocalLoopback::_queue(ZyrtLocalLoopbackQueue* queue, int line) {
    // An end point not yet joined to its pair has nothing to send to or
    // receive from.
    if (queue == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    return *queue;
}

void ZyrtLocalLoopback::_send(ZyrpMessage* message) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Throws at once if the queue is already closed; otherwise close() waits until this send has
    // left.
    ZyrtLocalLoopbackQueue::Visit visit(_queue(_sendQueue, __LINE__));
    // Taken before the offer, since the peer may poll and release the message on its own thread
    // before offer even returns.
    message->retain();
    // Until the peer has it, the caller's reference is the only one.
    sefo::_rt::SefoScopeGuard undo([&] { message->release(); });
    // A false result means either full or closed. checkOpen tells them apart by throwing when
    // closed; otherwise the wait lasts until room is made or 16 ms pass, and the offer is tried
    // again.
    while (!_sendQueue->offer(message)) {
        visit.checkOpen();
        _sendQueue->waitForOffer(0);
    }
    // The extra reference now belongs to the peer; if the guard stayed armed, it would be taken
    // back while the peer still uses the message.
    undo.dismiss();
    std::lock_guard<std::mutex> guard(_sendLock);
    // Counted only after delivery. The caller's own reference keeps the message readable here even
    // if the peer has already released its one.
    _sent += message->_length();
}

void ZyrtLocalLoopback::sendWelcome(ZyrpWelcomeMessage* message) {
    _send(message);
}
void ZyrtLocalLoopback::sendHello(ZyrpHelloMessage* message) {
    _send(message);
}
void ZyrtLocalLoopback::sendReq(ZyrpRequestMessage* message) {
    _send(message);
}
void ZyrtLocalLoopback::sendResp(ZyrpResponseMessage* message) {
    _send(message);
}
void ZyrtLocalLoopback::sendFReq(ZyrpFileRequestMessage* message) {
    _send(message);
}
void ZyrtLocalLoopback::sendFResp(ZyrpFileResponseMessage* message) {
    _send(message);
}
void ZyrtLocalLoopback::sendFSReq(ZyrpFileSyncRequestMessage* message) {
    _send(message);
}
void ZyrtLocalLoopback::sendFSResp(ZyrpFileSyncResponseMessage* message) {
    _send(message);
}
void ZyrtLocalLoopback::sendFDChunk(ZyrpDataChunkMessage* message) {
    _send(message);
}
void ZyrtLocalLoopback::sendTBlock(ZyrpTextBlockMessage* message) {
    _send(message);
}
void ZyrtLocalLoopback::sendSignal(ZyrpSignalMessage* message) {
    _send(message);
}
void ZyrtLocalLoopback::sendNop(ZyrpNopMessage* message) {
    _send(message);
}
// Refused before any queue or reference count is touched, so the caller's message stays as it was.
void ZyrtLocalLoopback::sendCompressed(ZyrpCompressedMessage*) {
    refuseCall(CLAZZ, __LINE__);
}
void ZyrtLocalLoopback::sendSecure(ZyrpSecureMessage*) {
    refuseCall(CLAZZ, __LINE__);
}

void ZyrtLocalLoopback::_counted(ZyrpMessage* message) {
    std::lock_guard<std::mutex> guard(_recvLock);
    _received += message->_length();
}

// Polls until a message arrives and accepts it only if the given predicate holds, which is what
// makes the casts in receiveWelcome and receiveHello valid.
ZyrpMessage* ZyrtLocalLoopback::_receiveHandshake(bool (ZyrpMessage::*is)() const, const char* notText) {
    ZyrtLocalLoopbackQueue::Visit visit(_queue(_recvQueue, __LINE__));
    // Read once, so a setTimeout during the wait does not affect it.
    const unsigned int timeout = _timeout;
    struct timespec start {};
    if (timeout != 0 && readClock(&start) != 0) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, errno);
    ZyrpMessage* message;
    // Polling comes before the open check, so a message queued before the close is still delivered
    // to a receiver already inside.
    while ((message = _recvQueue->poll()) == nullptr) {
        visit.checkOpen();
        // Checked once per pass, so the exception can come up to one 16 ms step after the time is
        // up.
        if (timeout != 0 && secondsSince(start) >= timeout) {
            throw io::ZyrtTimeoutException(CLAZZ, __LINE__, "No handshake message arrived in time.");
        }
        _recvQueue->waitForPoll(0);
    }
    // The message has already left the queue, so it must be released here or its reference would
    // leak. It is not added to the received bytes.
    if (!(message->*is)()) {
        proto::releaseMessage(message);
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, notText);
    }
    _counted(message);
    return message;
}

// The three flags are ignored. No Visit is taken, so this does not throw on a closed queue, and it
// does nothing before a queue is set.
void ZyrtLocalLoopback::shutdown(bool, bool, bool) {
    if (_recvQueue != nullptr) _recvQueue->wakePoller();
}

// Returns without saying why the wait ended, so the caller polls next. If the close comes during
// the wait, this call returns normally and the next one throws.
void ZyrtLocalLoopback::waitForReceive(unsigned int microseconds) {
    ZyrtLocalLoopbackQueue::Visit visit(_queue(_recvQueue, __LINE__));
    _recvQueue->waitForPoll(microseconds);
}

void ZyrtLocalLoopback::receiveWelcome(ZyrpWelcomeMessage** holder) {
    // Checked before waiting, so that no message is taken off the queue without a place to put it.
    // On any exception the holder is left unwritten.
    if (holder == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    *holder = static_cast<ZyrpWelcomeMessage*>(
        _receiveHandshake(&ZyrpMessage::isWelcome, "The receive message is not a welcome message."));
}

void ZyrtLocalLoopback::receiveHello(ZyrpHelloMessage** holder) {
    if (holder == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    *holder = static_cast<ZyrpHelloMessage*>(
        _receiveHandshake(&ZyrpMessage::isHello, "The receive message is not a hello message."));
}

ZyrtReceived ZyrtLocalLoopback::receiveNextMessage(ZyrtMessageKinds expected) {
    ZyrpMessage* message;
    {
        // The visit covers only the poll, so a close is not held up while the message is sorted
        // below.
        ZyrtLocalLoopbackQueue::Visit visit(_queue(_recvQueue, __LINE__));
        message = _recvQueue->poll();
    }
    // An empty result means nothing is there yet, not that the session has ended.
    if (message == nullptr) return ZyrtReceived();
    // The message has left the queue: from here on it is ours to release.
    proto::Held<ZyrpMessage> taken(message);
    if (message->isSecure() || message->isCompressed()) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw ZyrpMessageException(CLAZZ, __LINE__, "Unexpected message of secure or compressed.");
    }
    for (const LoopbackKind& row : LOOPBACK_KINDS) {
        if (!(message->*row.is)()) continue;
        // A kind the caller did not ask for is refused; it is lost to the queue, released by taken
        // and not counted.
        if (!expected.contains(row.kind)) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
        // Must precede the return, which passes the reference on; after that the receiver may
        // release the message.
        _counted(message);
        return ZyrtReceived::of(row.kind, std::move(taken));
    }
    throw ZyrpMessageException(CLAZZ, __LINE__, "Unknown message.");
}

// Gives back the reference that _send took for the peer; the sender's own reference is separate.
// The methods below do the same for their kinds.
void ZyrtLocalLoopback::welcomeOnNotified(ZyrpWelcomeMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtLocalLoopback::helloOnNotified(ZyrpHelloMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtLocalLoopback::requestOnNotified(ZyrpRequestMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtLocalLoopback::responseOnNotified(ZyrpResponseMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtLocalLoopback::fileRequestOnNotified(ZyrpFileRequestMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtLocalLoopback::fileResponseOnNotified(ZyrpFileResponseMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtLocalLoopback::fileSyncRequestOnNotified(ZyrpFileSyncRequestMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtLocalLoopback::fileSyncResponseOnNotified(ZyrpFileSyncResponseMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtLocalLoopback::dataChunkOnNotified(ZyrpDataChunkMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtLocalLoopback::textBlockOnNotified(ZyrpTextBlockMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtLocalLoopback::signalOnNotified(ZyrpSignalMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtLocalLoopback::nopOnNotified(ZyrpNopMessage* message) {
    proto::releaseMessage(message);
}
void ZyrtLocalLoopback::compressedOnNotified(ZyrpCompressedMessage*) {
    refuseCall(CLAZZ, __LINE__);
}
void ZyrtLocalLoopback::secureOnNotified(ZyrpSecureMessage*) {
    refuseCall(CLAZZ, __LINE__);
}

long long ZyrtLocalLoopback::elapsed() {
    if (_startError != 0) return 0;
    struct timespec now {};
    if (const int err = readClock(&now); err != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Getting a current date and time was failed (err=%d).", err);
        return 0;
    }
    // In microseconds; a negative nanosecond part corrects the seconds. From 10.9 s to 12.1 s this
    // is 2000000 - 800000 = 1200000.
    return (now.tv_sec - _start.tv_sec) * 1000000LL + (now.tv_nsec - _start.tv_nsec) / 1000;
}

long long ZyrtLocalLoopback::tx() {
    // The sender may be adding to the count on another thread.
    std::lock_guard<std::mutex> guard(_sendLock);
    return _sent;
}

long long ZyrtLocalLoopback::rx() {
    std::lock_guard<std::mutex> guard(_recvLock);
    return _received;
}

// Average bits per second since construction: 1000 bytes in 2000 microseconds give 8000000 / 2 =
// 4000000. The bytes become a double first, so a large count cannot overflow the product.
double ZyrtLocalLoopback::_mean(long long bytes) {
    const long long micros = elapsed();
    // Avoids dividing by zero right after construction or when the clock cannot be read.
    if (micros <= 0) return 0.0;
    return static_cast<double>(bytes) * 8 * 1000 / (static_cast<double>(micros) / 1000);
}

double ZyrtLocalLoopback::mean_tx() {
    return _mean(tx());
}
double ZyrtLocalLoopback::mean_rx() {
    return _mean(rx());
}

}  // namespace _zyr::transport
