/*
 * Treats a run of credentials as one extension body. Before sending, _fix2send chains the
 * credentials and notes the last one, setNextMessageBody then names in it what follows the bundle,
 * and s_send writes them in list order. On receipt, s_recv rebuilds the list by following the next
 * codes.
 */
#include "engine/protocol/bodies/handshake/ZyrpStructX509CredentialExtensionBundle.h"

#include <string>

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/ZyrpStructException.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructX509CredentialExtensionBundle";
}

bool ZyrpStructX509CredentialExtensionBundle::setNextMessageBody(uint8_t code) {
    if ((code & 0x80) != 0) throw ZyrpStructException(CLAZZ, __LINE__, std::string("Invalid next message body type."));
    const bool previous = isMustUnderstand();
    // Only the low seven bits change: with _head 0x80, code 18 gives 0x92, still marked
    // must-understand.
    _head = static_cast<uint8_t>((_head & 0x80) | code);
    if (_last != nullptr) _last->setNextMessageBody(code);
    return previous;
}

ZyrpStructX509CredentialExtensionBundle::Credential& ZyrpStructX509CredentialExtensionBundle::_building() {
    return _credentials.building(CLAZZ, __LINE__);
}

void ZyrpStructX509CredentialExtensionBundle::nextX509Credential() {
    _credentials.next(CLAZZ, __LINE__);
}

uint32_t ZyrpStructX509CredentialExtensionBundle::_length() const {
    uint32_t sum = 0;
    for (const auto& c : _credentials.items()) sum += c->_length();
    return sum;
}

void ZyrpStructX509CredentialExtensionBundle::_fix2send() {
    Credential* previous = nullptr;
    for (const auto& c : _credentials.items()) {
        // The link is written once a successor turns up, so of three credentials the first two
        // name 18 and the last is left alone.
        if (previous != nullptr) previous->setNextMessageBody(CODE_);
        c->_fix2send();
        previous = c.get();
    }
    // Borrowed from the list, which owns the credential; null when the list is empty.
    _last = previous;
}

void ZyrpStructX509CredentialExtensionBundle::s_send(filter::ZyrpMessageIOFilter* io) {
    for (const auto& c : _credentials.items()) c->s_send(io);
}

size_t ZyrpStructX509CredentialExtensionBundle::s_recv(filter::ZyrpMessageIOFilter* io) {
    size_t read = 0;
    uint8_t code = CODE_;
    while (code == CODE_) {
        auto credential = createOwned<Credential>(CLAZZ, __LINE__);
        // The credentials share one limit: of 100 bytes, a first credential of 40 leaves 60.
        credential->_set_recv_limit(_get_recv_limit() - read);
        read += credential->s_recv(io);
        code = credential->getNextMessageBody();
        _credentials.append(std::move(credential));
    }
    _head = code;
    return read;
}

}  // namespace _zyr::proto::msg::_struct::body
