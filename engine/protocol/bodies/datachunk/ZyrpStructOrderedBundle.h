#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include <boost/container/small_vector.hpp>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBodyChainElement.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructOptionalBody.h"
#include "engine/protocol/framing/ZyrpCreate.h"

namespace _zyr::proto::msg::_struct::body {

// A bundle of bodies of several kinds in a fixed order: the per-file
// bundles of the multiple file messages and the slice bundle. It writes no
// byte of its own: each present member names the next one, the last names
// what follows the bundle (the bundle's own next code, which its holder sets
// before _fix2send). The kinds tell which members are present, in wire
// order, and how they are read back.
class ZyrpStructOrderedBundle : public ZyrpStructExtensionBodyChainElement, public ZyrpStructRecvLimit {
public:
    // A code with bit 7 set is ZyrpStructException "Invalid next message
    // body type." naming the bundle; the head byte stays.
    bool setNextMessageBody(uint8_t code) override;
    uint8_t getNextMessageBody() const override { return static_cast<uint8_t>(_head & 0x7F); }
    bool isMustUnderstand() const override { return (_head & 0x80) != 0; }
    void setMustUnderstand() override { _head = static_cast<uint8_t>(_head | 0x80); }
    void clearMustUnderstand() override { _head = static_cast<uint8_t>(_head & 0x7F); }

    // The padded sizes of the present members.
    uint32_t _length() const;
    // Settles every present member, chains them in wire order and gives the
    // last the bundle's head byte (a set must-understand bit is refused).
    void _fix2send();
    // The padded sizes of the members as the last _fix2send settled them
    // (what _length answers then, without listing the members again).
    size_t getLengthInBytes() const { return _settledBytes; }
    void _validate4recv() {}
    void s_send(filter::ZyrpMessageIOFilter* io);

protected:
    // The present members and their codes, listed on the stack for every
    // length, fix and send of the bundle: room for the members a file
    // request or answer has, more only for a long list of directory
    // requests or extra options.
    using Members = boost::container::small_vector<std::pair<uint8_t, ZyrpStructExtensionBody*>, 16>;

    explicit ZyrpStructOrderedBundle(const char* clazz) : _clazz(clazz) {}
    ~ZyrpStructOrderedBundle() override = default;

    // The present members in wire order.
    virtual void _members(Members& out) = 0;
    // A bundle that cannot be sent as it stands throws ZyrpStructException
    // here; _fix2send and s_send ask first.
    virtual void _check_sendable() const {}
    template <class T>
    static void _add(Members& out, T* member) {
        if (member != nullptr) out.emplace_back(T::CODE_, member);
    }
    template <class T>
    static void _add(Members& out, const ZyrpStructOptionalBody<T>& member) {
        _add(out, member.ptr());
    }

    // A body of the bundle reads itself within what the holder's limit
    // leaves after read, which grows by its count; the code that follows it.
    template <class T>
    uint8_t _receive(T& body, filter::ZyrpMessageIOFilter* io, size_t& read) {
        const size_t limit = _get_recv_limit();
        body._set_recv_limit(limit == UNLIMITED_ ? UNLIMITED_ : limit - read);
        read += body.s_recv(io);
        return body.getNextMessageBody();
    }
    // The same into a new body in slot, replacing one read before.
    template <class T>
    uint8_t _receive(std::unique_ptr<T>& slot, filter::ZyrpMessageIOFilter* io, size_t& read) {
        slot = createOwned<T>(_clazz, __LINE__);
        return _receive(*slot, io, read);
    }
    template <class T>
    uint8_t _receive(ZyrpStructOptionalBody<T>& slot, filter::ZyrpMessageIOFilter* io, size_t& read) {
        return _receive(slot.slot(), io, read);
    }
    // The code that ended the bundle on receipt.
    void _set_received_next(uint8_t code) { _head = static_cast<uint8_t>(code & 0x7F); }

    const char* _clazz;

private:
    uint8_t _head = 0;
    uint32_t _settledBytes = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
