/*
 * Builds, sends and reads the welcome message: a fixed part, the properties, the encodings and a
 * chain of optional extensions (challenge, credentials, key exchange). The chain is linked by
 * codes: _nextBody names the first extension, each extension names the next, and 0 ends it. Before
 * sending, _fix2send must run, because it links the chain and settles the length that s_send
 * relies on. On receipt the codes drive the loop instead, and one ZyrpPayloadBudget is passed
 * along so that the parts together stay within the declared length. Struct-level exceptions leave
 * these methods as ZyrpMessageException.
 */
#include "engine/protocol/framing/ZyrpWelcomeMessage.h"

#include <new>
#include <string>

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpPayloadBudget.h"
#include "engine/protocol/framing/ZyrpStructException.h"
#include "engine/protocol/framing/ZyrpStructIO.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg {

using namespace _struct::body;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::ZyrpWelcomeMessage";
}

ZyrpWelcomeMessage::ZyrpWelcomeMessage(ZyrpMessageHeader* header) : ZyrpMessage(header) {
    header->setCommandType(CMD_);
}

// The unique_ptr keeps the header from leaking if creating the message throws; it lets go only
// once the message has been built around it.
ZyrpWelcomeMessage* ZyrpWelcomeMessage::createInstance(bool sessionLayer) {
    std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(sessionLayer));
    ZyrpWelcomeMessage* m = createInstance(header.get());
    header.release();
    return m;
}

ZyrpWelcomeMessage* ZyrpWelcomeMessage::createInstance(ZyrpMessageHeader* header) {
    ZyrpWelcomeMessage* m = new (std::nothrow) ZyrpWelcomeMessage(header);
    // When the allocation fails the constructor has not run, so the header still belongs to the
    // caller.
    if (m == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    return m;
}

void ZyrpWelcomeMessage::addEncoding(uint16_t codePage) {
    // Checked before the list is touched, so a refused code page leaves the encodings as they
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

// The new body is filled aside and moved in last, so a throw on the way keeps the earlier
// challenge. A call replaces the whole extension: a realm set before is lost unless it is passed
// again. A zero length or a null pointer leaves that part unset.
void ZyrpWelcomeMessage::setChallenge(bool preChallenge, bool authRequired, uint16_t challengeLength,
                                      const void* challenge, uint16_t realmLength, const void* realm) {
    auto body = createOwned<ZyrpStructChallengeExtensionBody>(CLAZZ, __LINE__);
    body->setFlags(preChallenge ? ZyrpStructChallengeExtensionBody::FLAGS_PRE_CHG_
                                : ZyrpStructChallengeExtensionBody::FLAGS_CHG_);
    if (authRequired) body->setOptions(ZyrpStructChallengeExtensionBody::OPT_AUTH_REQUIRED_);
    if (challengeLength != 0 && challenge != nullptr) body->setChallenge(challengeLength, challenge);
    if (realmLength != 0 && realm != nullptr) body->setRealm(realmLength, realm);
    _challenge = std::move(body);
}

// Without a challenge extension neither output is written, so callers must initialise both before
// the call.
void ZyrpWelcomeMessage::queryChallengeOptions(bool* preChallenge, bool* authRequired) const {
    if (!_challenge) return;
    if (preChallenge != nullptr) *preChallenge = _challenge->hasFlags(ZyrpStructChallengeExtensionBody::FLAGS_PRE_CHG_);
    if (authRequired != nullptr) {
        *authRequired = _challenge->hasOptions(ZyrpStructChallengeExtensionBody::OPT_AUTH_REQUIRED_);
    }
}

// Creates the bundle on first use, so even a caller that only wants to look leaves an empty one
// behind; _hasBundle() keeps such a bundle out of the length and the chain.
ZyrpStructX509CredentialExtensionBundle& ZyrpWelcomeMessage::credentials() {
    if (!_credentials) _credentials = createOwned<ZyrpStructX509CredentialExtensionBundle>(CLAZZ, __LINE__);
    return *_credentials;
}

void ZyrpWelcomeMessage::setKeyExchange() {
    // A second call keeps the existing body.
    if (!_keyExchange) _keyExchange = createOwned<ZyrpStructKeyExchangeExtensionBody>(CLAZZ, __LINE__);
}

uint32_t ZyrpWelcomeMessage::_length() {
    // Zero stands for "not computed". The setters here do not clear the cache, so a sum taken
    // before a later change stays in use until _fix2send resets it.
    if (_lengthCache != 0) return _lengthCache;
    uint32_t sum = getHeader()->_length() + FIXED_BYTES_ + _properties._length() + _encodings._length();
    if (_challenge) sum += _challenge->_length();
    // The conditions here must match those in _prepare_ext_chain, or the declared length would
    // differ from the bytes s_send writes.
    if (_hasBundle()) sum += _credentials->_length();
    if (_keyExchange) sum += _keyExchange->_length();
    _lengthCache = sum;
    return sum;
}

void ZyrpWelcomeMessage::_prepare_ext_chain() {
    // An empty bundle is not linked: it would write nothing.
    ZyrpStructExtensionBodyChainElement* present[3] = {};
    uint8_t codes[3] = {};
    size_t n = 0;
    // The comma runs left to right and n grows only in its second half, so the body and its code
    // land at the same index. With a challenge and a key exchange but no bundle, n ends at 2:
    // _nextBody gets the challenge code, the challenge names the key exchange, and the key
    // exchange names 0.
    if (_challenge) present[n] = _challenge.get(), codes[n++] = ZyrpStructChallengeExtensionBody::CODE_;
    if (_hasBundle()) present[n] = _credentials.get(), codes[n++] = ZyrpStructX509CredentialExtensionBundle::CODE_;
    if (_keyExchange) present[n] = _keyExchange.get(), codes[n++] = ZyrpStructKeyExchangeExtensionBody::CODE_;
    _nextBody = n == 0 ? 0 : codes[0];
    for (size_t i = 0; i < n; ++i) present[i]->setNextMessageBody(i + 1 < n ? codes[i + 1] : 0);
}

void ZyrpWelcomeMessage::_fix2send() {
    try {
        _properties._fix2send();
        _encodings._fix2send();
        if (_challenge) _challenge->_fix2send();
        if (_credentials) _credentials->_fix2send();
        if (_keyExchange) _keyExchange->_fix2send();
        // Linked after the parts are fixed, and on each call, so that extensions added since the
        // last one are included.
        _prepare_ext_chain();
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(CLAZZ, __LINE__, &e);
    }
    getHeader()->_fix2send();
    // A sum from before the parts were fixed may be out of date, so it is dropped and _length()
    // adds up afresh. The header may answer with another length than the one it is given, and its
    // answer is what is kept.
    _reset_length_cache();
    _lengthCache = getHeader()->_fix_length2send(_length());
}

void ZyrpWelcomeMessage::s_send(filter::ZyrpMessageIOFilter* io) {
    getHeader()->s_send(io);
    io->msg_payload_start(this);
    // Bytes of the fixed part after the first are zero by aggregate initialisation.
    const uint8_t fixed[FIXED_BYTES_] = {_nextBody};
    io->s_send(fixed, sizeof fixed, 0);
    try {
        _properties.s_send(io);
        _encodings.s_send(io);
        // Follows the codes set by _prepare_ext_chain, not the members, so an extension first
        // added after _fix2send is not written. A code whose body is absent ends in the exception
        // below.
        for (uint8_t code = _nextBody; code != 0;) {
            if (code == ZyrpStructChallengeExtensionBody::CODE_ && _challenge) {
                _challenge->s_send(io);
                code = _challenge->getNextMessageBody();
            } else if (code == ZyrpStructX509CredentialExtensionBundle::CODE_ && _hasBundle()) {
                _credentials->s_send(io);
                code = _credentials->getNextMessageBody();
            } else if (code == ZyrpStructKeyExchangeExtensionBody::CODE_ && _keyExchange) {
                _keyExchange->s_send(io);
                code = _keyExchange->getNextMessageBody();
            } else {
                throw ZyrpMessageException(CLAZZ, __LINE__);
            }
        }
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(CLAZZ, __LINE__, &e);
    }
    io->msg_payload_end();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "%s", "");
}

void ZyrpWelcomeMessage::s_recv(filter::ZyrpMessageIOFilter* io) {
    io->msg_payload_start(this);
    // Needs a header that has already been read, since the budget is its declared length less its
    // own size.
    ZyrpPayloadBudget budget(getHeader(), CLAZZ);
    uint8_t fixed[FIXED_BYTES_];
    _struct::readFully(io, fixed, sizeof fixed, CLAZZ, __LINE__, "Unexpected end of stream (%zu < %zu).");
    budget.spend(FIXED_BYTES_, __LINE__);
    _nextBody = fixed[0];
    try {
        // left() is taken before the structure reads, and what it read is deducted afterwards.
        // With 40 bytes left and properties of 12, the encodings may use 28.
        budget.spend(_properties.s_recv(io, budget.left()), __LINE__);
        budget.spend(_encodings.s_recv(io, budget.left()), __LINE__);
        // Extensions are accepted in whatever order the codes give, not just the order used for
        // sending. Each read returns the code of the next body, and an unknown code is refused
        // because its length could not be known.
        for (uint8_t code = _nextBody; code != 0;) {
            if (code == ZyrpStructChallengeExtensionBody::CODE_) {
                code = budget.read(_challenge, io, __LINE__);
            } else if (code == ZyrpStructX509CredentialExtensionBundle::CODE_) {
                code = budget.read(_credentials, io, __LINE__);
            } else if (code == ZyrpStructKeyExchangeExtensionBody::CODE_) {
                code = budget.read(_keyExchange, io, __LINE__);
            } else {
                throw ZyrpMessageException(CLAZZ, __LINE__,
                                           std::string("Unknown next message body on WelcomeMessage."));
            }
        }
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(CLAZZ, __LINE__, &e);
    }
    io->msg_payload_end();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "%s", "");
}

}  // namespace _zyr::proto::msg
