#pragma once

#include <cstdint>
#include <deque>

namespace _zyr::proto::msg {
class ZyrpMessage;
}

namespace _zyr::driver::_session::q {

// The messages of one kind that a driver half has made for the session, in
// order, with their count and summed wire length. It has no lock: the
// owning session adapter serialises every call. Each queued message holds
// one reference owned by the queue until it is taken; what is left when the
// queue goes is deleted.
class VuriMessageQueue {
public:
    // Full takes both: at least this many messages and more than this many
    // bytes.
    static constexpr uint64_t FULL_COUNT_ = 128;
    static constexpr uint64_t FULL_BYTES_ = 0x3FFFFF;

    VuriMessageQueue() = default;
    VuriMessageQueue(const VuriMessageQueue&) = delete;
    VuriMessageQueue& operator=(const VuriMessageQueue&) = delete;
    virtual ~VuriMessageQueue();

    // Every message made from now on carries the after-signal mark.
    virtual void setSignaled();
    virtual void noFurtherOffer() {}
    // Deletes every queued message.
    virtual void abort();
    virtual uint64_t size() const { return _count; }
    virtual bool isEmpty() const { return _count == 0; }
    virtual bool isFull() const;
    // The oldest message with its reference, or null.
    virtual _zyr::proto::msg::ZyrpMessage* poll();

    uint64_t _getByteTotal() const { return _byteTotal; }

protected:
    bool _isSignaled() const { return _signaled; }
    // Appends; the offer that calls it has added the length already.
    void _push(_zyr::proto::msg::ZyrpMessage* message);
    void _addBytes(uint64_t bytes) { _byteTotal += bytes; }
    // Marks and queues a message made by this queue, counting its length.
    void _offerMade(_zyr::proto::msg::ZyrpMessage* message);

private:
    void _clear();

    uint64_t _count = 0;
    uint64_t _byteTotal = 0;
    bool _signaled = false;
    std::deque<_zyr::proto::msg::ZyrpMessage*> _messages;
};

}  // namespace _zyr::driver::_session::q
