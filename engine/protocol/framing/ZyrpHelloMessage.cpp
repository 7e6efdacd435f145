/*
 * Builds, sizes, writes and reads a message of fixed fields, a properties record, an encodings
 * record and a chain of optional extension bodies. Each body carries the code of the next one, and
 * _nextBody carries the first. To send, _fix2send settles the bodies, links them and fixes the
 * length; s_send then follows the links, asking _get_ext for the body behind each code. s_recv
 * follows the same codes from the stream and fills the body slots, within the length the header
 * gives.
 */
#include "engine/protocol/framing/ZyrpHelloMessage.h"

#include <new>
#include <string>
#include <utility>

#include "engine/protocol/bodies/operation/ZyrpStructAbortExtensionBody.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpPayloadBudget.h"
#include "engine/protocol/framing/ZyrpStructException.h"
#include "engine/protocol/framing/ZyrpStructIO.h"
#include "engine/protocol/framing/ZyrpWire.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg {

using namespace _struct::body;
using _struct::getU16;
using _struct::getU32;
using _struct::putU16;
using _struct::putU32;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::ZyrpHelloMessage";
constexpr uint8_t ABORT_ = ZyrpStructAbortExtensionBody::CODE_;

// f(), with a structure's refusal passed on as the message's.
template <class F>
auto wrapped(int line, F&& f) -> decltype(f()) {
    // The caller passes its own line, so the exception names the place of the call and not this
    // helper. Returning f() also works when f returns nothing, so getters and setters share it.
    try {
        return f();
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(CLAZZ, line, &e);
    }
}
}  // namespace

ZyrpHelloMessage::ZyrpHelloMessage(ZyrpMessageHeader* header) : ZyrpMessage(header) {
    header->setCommandType(CMD_);
}

ZyrpHelloMessage* ZyrpHelloMessage::createInstance(bool sessionLayer) {
    std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(sessionLayer));
    ZyrpHelloMessage* m = createInstance(header.get());
    // Let go only once the message exists; if its creation throws, the unique_ptr still frees the
    // header.
    header.release();
    return m;
}

ZyrpHelloMessage* ZyrpHelloMessage::createInstance(ZyrpMessageHeader* header) {
    ZyrpHelloMessage* m = new (std::nothrow) ZyrpHelloMessage(header);
    if (m == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    return m;
}

void ZyrpHelloMessage::_set_modes(uint8_t copy, uint8_t overwrite, uint8_t faultAction) {
    _modeCopy = copy;
    _modeOverwrite = overwrite;
    _modeFaultAction = faultAction;
}

void ZyrpHelloMessage::setEncoding(uint16_t codePage) {
    // Checked before the list is touched, so a refused code page leaves _encodings as it was.
    if (!ZyrpStructEncoding::supportedEncoding(codePage)) {
        throw ZyrpMessageException(CLAZZ, __LINE__, std::string("Unsupported transport encoding."));
    }
    _encodings.addEncoding(codePage);
}

uint16_t ZyrpHelloMessage::getEncoding() const {
    return wrapped(__LINE__, [&] { return _encodings.getEncoding(0); });
}

void ZyrpHelloMessage::setDestinationPath(uint16_t length, const void* bytes) {
    // Destination and source exclude each other here and in addSourcePath. The test is whether the
    // other body exists, whatever paths it holds.
    if (_source) {
        throw ZyrpMessageException(CLAZZ, __LINE__,
                                   std::string("A source was already loaded though specifying a destination."));
    }
    wrapped(__LINE__, [&] { _body(_destination, __LINE__).setPath(length, bytes); });
}

uint16_t ZyrpHelloMessage::addSourcePath(uint16_t length, const void* bytes) {
    if (_destination) {
        throw ZyrpMessageException(CLAZZ, __LINE__,
                                   std::string("A destination was already loaded though specifying a source."));
    }
    return wrapped(__LINE__, [&] { return _body(_source, __LINE__).addPath(length, bytes); });
}

uint16_t ZyrpHelloMessage::getSourcePathLength(uint16_t index) const {
    if (!_source) return 0;
    return wrapped(__LINE__, [&] { return _source->getPathLength(index); });
}

void ZyrpHelloMessage::setChallengeResponse(bool preResponse, uint16_t responseLength, const void* response,
                                            uint16_t modifierLength, const void* modifier, bool modifierProtected) {
    // The body is filled aside and moved in last: an exception on the way leaves the earlier
    // _response in place, and nothing of that earlier one carries over into the new.
    auto body = createOwned<ChallengeResponse>(CLAZZ, __LINE__);
    body->setFlags(preResponse ? ChallengeResponse::FLAGS_PRE_RESP_ : ChallengeResponse::FLAGS_RESP_);
    if (modifierProtected) body->setFlags(ChallengeResponse::FLAGS_MOD_PROTECTED_);
    // A part with zero length or a null pointer is left out of the body.
    if (responseLength != 0 && response != nullptr) body->setResponse(responseLength, response);
    if (modifierLength != 0 && modifier != nullptr) body->setModifier(modifierLength, modifier);
    _response = std::move(body);
}

void ZyrpHelloMessage::queryChallengeResponseOptions(bool* preResponse) const {
    // Without a response body the target is not written, so the caller must set it beforehand.
    if (_response && preResponse != nullptr) *preResponse = _response->hasFlags(ChallengeResponse::FLAGS_PRE_RESP_);
}

uint16_t ZyrpHelloMessage::addBlockCipherTransformation(uint8_t id) {
    return wrapped(__LINE__, [&] { return _body(_cipher, __LINE__).addTransformation(id); });
}

uint8_t ZyrpHelloMessage::getBlockCipherTransformation(uint16_t index) const {
    if (!_cipher) return 0;
    return wrapped(__LINE__, [&] { return _cipher->getTransformation(index); });
}

uint8_t ZyrpHelloMessage::getMessageDigestAlgorithm(uint16_t index) const {
    // Zero stands for no digest body, whatever the index.
    if (!_digest) return 0;
    return wrapped(__LINE__, [&] { return _digest->getAlgorithm(index); });
}

void ZyrpHelloMessage::_setKeyExchange(std::unique_ptr<KeyExchangeResponse>& slot, uint8_t format, uint16_t slotNumber,
                                       uint16_t keyLength, const void* key, uint8_t hashAlgorithm, uint16_t hashLength,
                                       const void* hash) {
    KeyExchangeResponse& body = _body(slot, __LINE__);
    body.setKey(format, slotNumber, keyLength, key);
    body.setKeyHash(hashAlgorithm, hashLength, hash);
}

void ZyrpHelloMessage::fixApplicationAttribute() {
    if (_attributes.current() == nullptr) return;
    _attributes.fix();
    // Fixing the attribute can change its size, and _length would otherwise return the kept value.
    _reset_length_cache();
    _lengthCache = _length();
}

void ZyrpHelloMessage::nextApplicationAttribute() {
    wrapped(__LINE__, [&] { _attributes.next(CLAZZ, __LINE__); });
}

uint32_t ZyrpHelloMessage::_length() {
    // Zero means not yet computed. A kept length is returned even if bodies changed since, until
    // _reset_length_cache or _fix2send clears it.
    if (_lengthCache != 0) return _lengthCache;
    uint32_t sum = getHeader()->_length() + FIXED_BYTES_ + _properties._length() + _encodings._length();
    const ZyrpStructExtensionBody* bodies[] = {_destination.get(), _source.get(),       _noAppIO.get(),
                                               _response.get(),    _cipher.get(),       _compressor.get(),
                                               _digest.get(),      _keyExchange1.get(), _keyExchange2.get(),
                                               _abortBody(),       _version.get(),      _secondary.get()};
    for (const auto* b : bodies) sum += b ? b->_length() : 0;
    for (const auto& a : _attributes.items()) sum += a->_length();
    _lengthCache = sum;
    return sum;
}

void ZyrpHelloMessage::_prepare_ext_chain() {
    // This order is the order on the wire; the attributes and the secondary channel request follow
    // after it. Both key exchange bodies share one code, so a reader can tell them apart only by
    // which comes first.
    std::pair<uint8_t, ZyrpStructExtensionBody*> ordered[] = {{Destination::CODE_, _destination.get()},
                                                              {Source::CODE_, _source.get()},
                                                              {NoApplicationIO::CODE_, _noAppIO.get()},
                                                              {ChallengeResponse::CODE_, _response.get()},
                                                              {BlockCipher::CODE_, _cipher.get()},
                                                              {Compressor::CODE_, _compressor.get()},
                                                              {MessageDigest::CODE_, _digest.get()},
                                                              {KeyExchangeResponse::CODE_, _keyExchange1.get()},
                                                              {KeyExchangeResponse::CODE_, _keyExchange2.get()},
                                                              {ABORT_, _abortBody()},
                                                              {ProtocolVersion::CODE_, _version.get()}};
    ZyrpStructExtensionBody* previous = nullptr;
    _nextBody = 0;
    // Writes a body's code into its predecessor, or into _nextBody for the first. With only a
    // source and a cipher present, _nextBody gets the source's code, the source gets the cipher's,
    // and the cipher ends the chain with 0.
    auto link = [&](uint8_t code, ZyrpStructExtensionBody* body) {
        if (body == nullptr) return;
        if (previous == nullptr) {
            _nextBody = code;
        } else {
            previous->setNextMessageBody(code);
        }
        previous = body;
    };
    for (const auto& [code, body] : ordered) link(code, body);
    for (const auto& a : _attributes.items()) link(ApplicationAttribute::CODE_, a.get());
    link(SecondaryChannelRequest::CODE_, _secondary.get());
    // The last body may still hold a code from an earlier linking, which would send the walk on
    // past the end.
    if (previous != nullptr) previous->setNextMessageBody(0);
}

void ZyrpHelloMessage::_fix2send() {
    wrapped(__LINE__, [&] {
        _properties._fix2send();
        _encodings._fix2send();
        ZyrpStructExtensionBody* bodies[] = {_destination.get(), _source.get(),       _noAppIO.get(),
                                             _response.get(),    _cipher.get(),       _compressor.get(),
                                             _digest.get(),      _keyExchange1.get(), _keyExchange2.get(),
                                             _abortBody(),       _version.get(),      _secondary.get()};
        for (auto* b : bodies) {
            if (b) b->_fix2send();
        }
        for (const auto& a : _attributes.items()) a->_fix2send();
        // Points _get_ext at the first key exchange body present. s_send uses this cursor up, so
        // sending such a message again needs another _fix2send.
        _keyExchangeCursor = _keyExchange1 ? _keyExchange1.get() : _keyExchange2.get();
        _prepare_ext_chain();
    });
    getHeader()->_fix2send();
    _reset_length_cache();
    // The value the header returns is what is kept as the length, not the sum passed to it.
    _lengthCache = getHeader()->_fix_length2send(_length());
}

// Finds the body for a code while the chain is walked. For key exchanges and attributes the answer
// depends on earlier calls, since several bodies share a code: each call moves on to the next.
ZyrpStructExtensionBody* ZyrpHelloMessage::_get_ext(uint8_t code) {
    ZyrpStructExtensionBody* body = nullptr;
    switch (code) {
        case Destination::CODE_:
            body = _destination.get();
            break;
        case Source::CODE_:
            body = _source.get();
            break;
        case NoApplicationIO::CODE_:
            body = _noAppIO.get();
            break;
        case ChallengeResponse::CODE_:
            body = _response.get();
            break;
        case BlockCipher::CODE_:
            body = _cipher.get();
            break;
        case Compressor::CODE_:
            body = _compressor.get();
            break;
        case MessageDigest::CODE_:
            body = _digest.get();
            break;
        case ProtocolVersion::CODE_:
            body = _version.get();
            break;
        case SecondaryChannelRequest::CODE_:
            body = _secondary.get();
            break;
        case ABORT_:
            body = _abortBody();
            break;
        case KeyExchangeResponse::CODE_:
            body = _keyExchangeCursor;
            // The cursor is compared with the bodies now held before use, so one left from a
            // replaced body is refused.
            if (body == nullptr || (body != _keyExchange1.get() && body != _keyExchange2.get())) break;
            // With both bodies present the calls yield the first, then the second, then an
            // exception. With only one, the cursor is null after it.
            _keyExchangeCursor = body == _keyExchange1.get() ? _keyExchange2.get() : nullptr;
            break;
        case ApplicationAttribute::CODE_:
            if (_attributes.hasNext()) body = &_attributes.next(CLAZZ, __LINE__);
            break;
        default:
            break;
    }
    // Reached for an unknown code as well as for a known one whose body is absent.
    if (body == nullptr) throw ZyrpMessageException(CLAZZ, __LINE__);
    return body;
}

void ZyrpHelloMessage::s_send(filter::ZyrpMessageIOFilter* io) {
    getHeader()->s_send(io);
    io->msg_payload_start(this);
    // The initializer zeroes the rest of the array, so bytes 6 and 7, which nothing below sets, go
    // out as zero.
    uint8_t fixed[FIXED_BYTES_] = {_nextBody, _flags, 0, _appType};
    // Copy mode takes bits 10 to 15, overwrite mode bits 4 to 9 and fault action bits 0 to 3.
    // Modes 2, 3 and 1 give 2048 + 48 + 1 = 0x0831.
    putU16(fixed + 4,
           static_cast<uint16_t>((_modeCopy << 10) | ((_modeOverwrite & 0x3F) << 4) | (_modeFaultAction & 0x0F)));
    putU32(fixed + 8, _options);
    io->s_send(fixed, sizeof fixed, 0);
    wrapped(__LINE__, [&] {
        _properties.s_send(io);
        _encodings.s_send(io);
        // Rewinds the attributes, so that _get_ext hands them out from the first in chain order.
        _attributes.reset();
        // Only linked bodies are written: one added after _fix2send is not reached. The local code
        // leaves _nextBody at the first body for the log line.
        for (uint8_t code = _nextBody; code != 0;) {
            ZyrpStructExtensionBody* body = _get_ext(code);
            body->s_send(io);
            code = body->getNextMessageBody();
        }
    });
    io->msg_payload_end();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%02x][%02x][%02x][%02x][%02x][%08x]", _nextBody, _flags, _appType,
                   _modeCopy, _modeOverwrite, _modeFaultAction, _options);
}

void ZyrpHelloMessage::s_recv(filter::ZyrpMessageIOFilter* io) {
    io->msg_payload_start(this);
    // The limit comes from the header, which must therefore have been read already.
    ZyrpPayloadBudget budget(getHeader(), CLAZZ);
    uint8_t fixed[FIXED_BYTES_];
    _struct::readFully(io, fixed, sizeof fixed, CLAZZ, __LINE__, "Unexpected end of stream (%zu < %zu).");
    budget.spend(FIXED_BYTES_, __LINE__);
    _nextBody = fixed[0];
    _flags = fixed[1];
    _appType = fixed[3];
    const uint16_t modes = getU16(fixed + 4);
    // Reverses the packing in s_send: 0x0831 gives 2, 3 and 1.
    _set_modes(static_cast<uint8_t>(modes >> 10), (modes >> 4) & 0x3F, modes & 0x0F);
    _options = getU32(fixed + 8);
    wrapped(__LINE__, [&] {
        // Each record may use only what is left, so its bytes are spent before the next one is
        // read.
        budget.spend(_properties.s_recv(io, budget.left()), __LINE__);
        budget.spend(_encodings.s_recv(io, budget.left()), __LINE__);
        // Each case reads one body and takes the next code from it; bodies are accepted in
        // whatever order they arrive.
        for (uint8_t code = _nextBody; code != 0;) {
            switch (code) {
                case Destination::CODE_:
                    code = budget.read(_destination, io, __LINE__);
                    break;
                case Source::CODE_:
                    code = budget.read(_source, io, __LINE__);
                    break;
                case NoApplicationIO::CODE_:
                    code = budget.read(_noAppIO, io, __LINE__);
                    break;
                case ChallengeResponse::CODE_:
                    code = budget.read(_response, io, __LINE__);
                    break;
                case BlockCipher::CODE_:
                    code = budget.read(_cipher, io, __LINE__);
                    break;
                case Compressor::CODE_:
                    code = budget.read(_compressor, io, __LINE__);
                    break;
                case MessageDigest::CODE_:
                    code = budget.read(_digest, io, __LINE__);
                    break;
                case ProtocolVersion::CODE_:
                    code = budget.read(_version, io, __LINE__);
                    break;
                case SecondaryChannelRequest::CODE_:
                    code = budget.read(_secondary, io, __LINE__);
                    break;
                case ABORT_: {
                    // Read into a local first, because the abort body is handed to the message
                    // through _setAbortBody.
                    std::unique_ptr<ZyrpStructAbortExtensionBody> abort;
                    code = budget.read(abort, io, __LINE__);
                    _setAbortBody(std::move(abort));
                    break;
                }
                case KeyExchangeResponse::CODE_:
                    // The first body to arrive fills _keyExchange1 and the second _keyExchange2; a
                    // third is refused before it is read.
                    if (_keyExchange2) {
                        throw ZyrpMessageException(CLAZZ, __LINE__, std::string("Unexpected key exchange response."));
                    }
                    code = budget.read(_keyExchange1 ? _keyExchange2 : _keyExchange1, io, __LINE__);
                    break;
                case ApplicationAttribute::CODE_: {
                    // Attributes may repeat, so each gets its own object, appended only after it
                    // was read whole.
                    auto attribute = createOwned<ApplicationAttribute>(CLAZZ, __LINE__);
                    code = budget.readInto(*attribute, io, __LINE__);
                    _attributes.append(std::move(attribute));
                    break;
                }
                default:
                    throw ZyrpMessageException(CLAZZ, __LINE__,
                                               std::string("Unknown next message body on HelloMessage."));
            }
        }
    });
    io->msg_payload_end();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%02x][%02x][%02x][%02x][%02x][%08x]", _nextBody, _flags, _appType,
                   _modeCopy, _modeOverwrite, _modeFaultAction, _options);
}

}  // namespace _zyr::proto::msg
