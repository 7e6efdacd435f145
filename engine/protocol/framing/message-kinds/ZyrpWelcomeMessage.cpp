/*
 * Implements the WELCOME message: its code pages, its optional challenge, credentials and
 * key-exchange bodies, and the hooks the body-chain base uses. Fixed bytes, session properties and
 * code pages are handled in that same order when sending and when receiving. On receipt each part
 * is charged to a shared budget, which limits what the next part may read.
 */
#include "engine/protocol/framing/message-kinds/ZyrpWelcomeMessage.h"

#include <new>
#include <string>

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpPayloadBudget.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg {

using namespace _struct::body;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::ZyrpWelcomeMessage";
}

ZyrpWelcomeMessage::ZyrpWelcomeMessage(ZyrpMessageHeader* header)
    : ZyrpBodyChainMessage(header, CLAZZ, "Unknown next message body on WelcomeMessage."), ZyrpChallengeMember(CLAZZ) {
    header->setCommandType(CMD_);
}

void ZyrpWelcomeMessage::addEncoding(uint16_t codePage) {
    // Checked before the list is touched, so a refused code page leaves the earlier ones as they
    // were.
    if (!ZyrpStructEncoding::supportedEncoding(codePage)) {
        throw ZyrpMessageException(CLAZZ, __LINE__, std::string("The given code page is not supported."));
    }
    _encodings.addEncoding(codePage);
}

uint16_t ZyrpWelcomeMessage::getEncoding(uint16_t index) const {
    try {
        return _encodings.getEncoding(index);
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(CLAZZ, __LINE__, &e);
    }
}

// Creates the bundle on first use, so even a call meant just to look leaves the message with
// credentials. Later calls return the same bundle.
ZyrpStructX509CredentialExtensionBundle& ZyrpWelcomeMessage::credentials() {
    if (!_credentials) _credentials = createOwned<ZyrpStructX509CredentialExtensionBundle>(CLAZZ, __LINE__);
    return *_credentials;
}

void ZyrpWelcomeMessage::setKeyExchange() {
    // Calling this again keeps the existing body instead of replacing it.
    if (!_keyExchange) _keyExchange = createOwned<ZyrpStructKeyExchangeExtensionBody>(CLAZZ, __LINE__);
}

void ZyrpWelcomeMessage::_describe_chain(ZyrpMessageBodyChain& chain) {
    // Each body kind is tied to its slot here; a new kind needs an entry of its own.
    chain.single(ZyrpStructChallengeExtensionBody::CODE_, _challenge);
    chain.single(ZyrpStructX509CredentialExtensionBundle::CODE_, _credentials);
    chain.single(ZyrpStructKeyExchangeExtensionBody::CODE_, _keyExchange);
}

uint32_t ZyrpWelcomeMessage::_fixed_length() const {
    return FIXED_BYTES_ + _properties._length() + _encodings._length();
}

void ZyrpWelcomeMessage::_fix_fixed() {
    _properties._fix2send();
    _encodings._fix2send();
}

void ZyrpWelcomeMessage::_send_fixed(filter::ZyrpMessageIOFilter* io) {
    // Only the first byte is given; aggregate initialisation sets any others to 0.
    const uint8_t fixed[FIXED_BYTES_] = {_nextBody};
    io->s_send(fixed, sizeof fixed, 0);
    _properties.s_send(io);
    _encodings.s_send(io);
}

void ZyrpWelcomeMessage::_recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) {
    uint8_t fixed[FIXED_BYTES_];
    // readFully precedes the spending, and the code in fixed[0] is what starts the body chain.
    _struct::readFully(io, fixed, sizeof fixed, CLAZZ, __LINE__, "Unexpected end of stream (%zu < %zu).");
    budget.spend(FIXED_BYTES_, __LINE__);
    _nextBody = fixed[0];
    // The properties are told how much is left, and the amount they return is deducted before the
    // code pages get their limit. With 50 left and 30 used, the code pages are given 20.
    budget.spend(_properties.s_recv(io, budget.left()), __LINE__);
    budget.spend(_encodings.s_recv(io, budget.left()), __LINE__);
}

void ZyrpWelcomeMessage::_trace() const {
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "%s", "");
}

}  // namespace _zyr::proto::msg
