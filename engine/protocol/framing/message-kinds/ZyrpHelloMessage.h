/*
 * Holds the fields of a HELLO and gives callers small accessors to fill them in before sending or
 * to query them after receiving. The head fields, session properties and code pages are plain
 * members and so exist from construction, while each extension body sits in a unique_ptr slot
 * where null means absent. Inline setters on a body go through _body, which fills the slot on
 * first use; the getters are const, leave an empty slot empty and answer false, 0 or null.
 * ZyrpBodyChainMessage reaches the contents through the private overrides, so moving bytes is kept
 * apart from this accessor surface.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/handshake/ZyrpStructApplicationAttributeExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructBlockCipherExtensionBody.h"
#include "engine/protocol/bodies/ZyrpStructBuildList.h"
#include "engine/protocol/bodies/handshake/credentials/ZyrpStructChallengeResponseExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCompressorExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructDestinationExtensionBody.h"
#include "engine/protocol/bodies/handshake/ZyrpStructEncoding.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructKeyExchangeResponseExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructMessageDigestExtensionBody.h"
#include "engine/protocol/bodies/handshake/ZyrpStructNoApplicationIOExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructProtocolVersionExtensionBody.h"
#include "engine/protocol/bodies/handshake/secondary-channels/ZyrpStructSecondaryChannelRequestExtensionBody.h"
#include "engine/protocol/bodies/handshake/ZyrpStructSessionProperties.h"
#include "engine/protocol/bodies/paths/ZyrpStructSourceExtensionBody.h"
#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/members/ZyrpKeyExchangeResponseMembers.h"
#include "engine/protocol/framing/members/ZyrpApplicationAttributeMembers.h"
#include "engine/protocol/framing/message-kinds/ZyrpBodyChainMessage.h"
#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/framing/members/ZyrpChallengeResponseMember.h"
#include "engine/protocol/framing/members/ZyrpProtocolVersionMember.h"

namespace _zyr::proto::msg {

// The requesting side's answer to WELCOME on every channel. The 12-byte
// fixed head (first body code, flags, application type, the transfer's
// modes, session options), the session properties and the code pages, then
// the bodies in the order destination (5), source (6), no application I/O
// (7), challenge response (9), cipher (10), compressor (12) and digest (14)
// offers, two key-exchange responses (17), abort (126), protocol version
// (19), application attributes (25) and the secondary-channel request (29).
// As in WELCOME the header's length counts the code-page list as its
// _length() gives it, more than is written; a reader parses by structure.
class ZyrpHelloMessage : public ZyrpBodyChainMessage,
                         public ZyrpMessageFactory<ZyrpHelloMessage>,
                         public _struct::body::ZyrpStructFlagged<uint8_t>,
                         public ZyrpApplicationAttributeMembers,
                         public ZyrpProtocolVersionMember,
                         public ZyrpChallengeResponseMember,
                         public ZyrpKeyExchangeResponseMembers {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_HELLO_;
    static constexpr uint8_t FLAGS_SRC_ = 0x01;
    static constexpr size_t FIXED_BYTES_ = 12;

    using Destination = _struct::body::ZyrpStructDestinationExtensionBody;
    using Source = _struct::body::ZyrpStructSourceExtensionBody;
    using NoApplicationIO = _struct::body::ZyrpStructNoApplicationIOExtensionBody;
    using BlockCipher = _struct::body::ZyrpStructBlockCipherExtensionBody;
    using Compressor = _struct::body::ZyrpStructCompressorExtensionBody;
    using MessageDigest = _struct::body::ZyrpStructMessageDigestExtensionBody;
    using SecondaryChannelRequest = _struct::body::ZyrpStructSecondaryChannelRequestExtensionBody;

    // A new HELLO to send, owned by the caller. Declaring createInstance here hides the factory's
    // functions of the same name, so the using declaration below is needed to keep the
    // received-header form callable.
    static ZyrpHelloMessage* createInstance(bool sessionLayer) { return _create_to_send(sessionLayer); }
    // Around a received header, which it owns from then on.
    using ZyrpMessageFactory<ZyrpHelloMessage>::createInstance;

    void setApplicationType(uint8_t t) { _appType = t; }
    uint8_t getApplicationType() const { return _appType; }
    void setModes(uint8_t copy, uint8_t overwrite, uint8_t faultAction) { _set_modes(copy, overwrite, faultAction); }
    uint8_t getModeCopy() const { return _modeCopy; }
    uint8_t getModeOverwrite() const { return _modeOverwrite; }
    uint8_t getModeFaultAction() const { return _modeFaultAction; }
    // True only when all bits of o are set: with options 0x5, asking for 0x4 gives true and asking
    // for 0x6 gives false. Asking for 0 is true for every message.
    bool hasOptions(uint32_t o) const { return (_options & o) == o; }
    uint32_t getOptions() const { return _options; }
    // Adds bits and keeps those already set: 0x1 followed by 0x4 leaves 0x5. To replace a value,
    // clear the old bits with clearOptions first.
    void setOptions(uint32_t o) { _options |= o; }
    void clearOptions(uint32_t o) { _options &= ~o; }

    // Session flags live in the session properties and are separate from the message's own 8-bit
    // flags inherited from ZyrpStructFlagged; setting one does not touch the other.
    bool hasSessionFlags(uint8_t f) const { return _properties.hasFlags(f); }
    void setSessionFlags(uint8_t f) { _properties.setFlags(f); }
    void clearSessionFlags(uint8_t f) { _properties.clearFlags(f); }
    void setKelvCongModeRequest(uint16_t m) { _properties.setKelvCongModeRequest(m); }
    uint16_t getKelvCongModeRequest() const { return _properties.getKelvCongModeRequest(); }
    void setBufferSize(uint64_t s) { _properties.setBufferSize(s); }
    uint64_t getBufferSize() const { return _properties.getBufferSize(); }
    // Appends a supported code page; others are ZyrpMessageException.
    void setEncoding(uint16_t codePage);
    // The first code page; none is ZyrpMessageException.
    uint16_t getEncoding() const;
    // Read-only on purpose of the check in setEncoding: code pages are added there, where
    // unsupported ones are refused. The reference is valid no longer than this message.
    const _struct::body::ZyrpStructEncoding& getEncodings() const { return _encodings; }
    // The environment modifiers of the session properties.
    _struct::body::ZyrpStructSessionProperties& sessionProperties() { return _properties; }
    // Lets a const message be inspected without copying the properties; changes need the non-const
    // overload above.
    const _struct::body::ZyrpStructSessionProperties& sessionProperties() const { return _properties; }
    // The modifier being built or the current one of the iteration, as the
    // session properties hold it.
    bool hasEnvironmentModifier() const { return _properties.hasEnvironmentModifier(); }
    void fixEnvironmentModifier() { _properties.fixEnvironmentModifier(); }
    // The position of the iteration is kept inside _properties and not in an iterator object, so
    // one message supports one walk at a time. A nested loop over the same message would move the
    // outer loop's position.
    void resetEnvironmentModifierIterator() { _properties.resetEnvironmentModifierIterator(); }
    bool hasNextEnvironmentModifier() const { return _properties.hasNextEnvironmentModifier(); }
    void nextEnvironmentModifier() { _properties.nextEnvironmentModifier(); }
    // The modifier accessors from here on take no index. They act on whichever modifier the
    // session properties hold at the time of the call, so the caller has to build or step to the
    // right one first.
    bool hasEnvironmentModifierFlags(uint8_t f) const { return _properties.hasEnvironmentModifierFlags(f); }
    void setEnvironmentModifierFlags(uint8_t f) { _properties.setEnvironmentModifierFlags(f); }
    void clearEnvironmentModifierFlags(uint8_t f) { _properties.clearEnvironmentModifierFlags(f); }
    void setEnvironmentModifierCommand(uint8_t c) { _properties.setEnvironmentModifierCommand(c); }
    uint8_t getEnvironmentModifierCommand() const { return _properties.getEnvironmentModifierCommand(); }
    void setEnvironmentModifierErrorCode(uint16_t e) { _properties.setEnvironmentModifierErrorCode(e); }
    uint16_t getEnvironmentModifierErrorCode() const { return _properties.getEnvironmentModifierErrorCode(); }
    // Lengths are 16-bit here and in the other setters that take bytes. A caller holding a size_t
    // must check it before the call, as 65536 would be converted to 0 and 65537 to 1 without an
    // error.
    void setEnvironmentModifierName(uint16_t length, const void* bytes) {
        _properties.setEnvironmentModifierName(length, bytes);
    }
    uint16_t getEnvironmentModifierNameLength() const { return _properties.getEnvironmentModifierNameLength(); }
    const uint8_t* getEnvironmentModifierNamePtr() const { return _properties.getEnvironmentModifierNamePtr(); }
    void setEnvironmentModifierValue(uint16_t length, const void* bytes) {
        _properties.setEnvironmentModifierValue(length, bytes);
    }
    uint16_t getEnvironmentModifierValueLength() const { return _properties.getEnvironmentModifierValueLength(); }
    const uint8_t* getEnvironmentModifierValuePtr() const { return _properties.getEnvironmentModifierValuePtr(); }

    // Never together with a source: ZyrpMessageException.
    void setDestinationPath(uint16_t length, const void* bytes);
    // An absent destination reads as length 0, so the caller needs no presence check before
    // asking. The pointer getter gives null in the same case.
    uint16_t getDestinationPathLength() const { return _destination ? _destination->getPathLength() : 0; }
    const uint8_t* getDestinationPathPtr() const { return _destination ? _destination->getPathPtr() : nullptr; }
    // Empties the slot. This is how a message changes from a destination to a source, because
    // addSourcePath refuses while a destination is set; clearSource serves the opposite direction.
    void clearDestination() { _destination.reset(); }
    // Never together with a destination: ZyrpMessageException.
    uint16_t addSourcePath(uint16_t length, const void* bytes);
    // Without a source body the count is 0, so a loop from 0 to this count runs no step and never
    // reaches the indexed getters.
    uint16_t getNumberOfSourcePaths() const { return _source ? _source->getNumberOfPaths() : 0; }
    uint16_t getSourcePathLength(uint16_t index) const;
    // Null for any index when there is no source body. With one, the index is handed on as it is,
    // so keep it below getNumberOfSourcePaths().
    const uint8_t* getSourcePathPtr(uint16_t index) const { return _source ? _source->getPathPtr(index) : nullptr; }
    void clearSource() { _source.reset(); }

    bool hasNoApplicationIOFlags(uint8_t f) const { return _noAppIO && _noAppIO->hasFlags(f); }
    void setNoApplicationIOFlags(uint8_t f) { _body(_noAppIO, __LINE__).setFlags(f); }
    // Goes through _body like the setters, so it also creates the body when there is none. To take
    // the body out of the message, call clearNoApplicationIOSpec.
    void clearNoApplicationIOFlags(uint8_t f) { _body(_noAppIO, __LINE__).clearFlags(f); }
    // File count and file length are handed over in one call, so the body gets both numbers
    // together; the time to measure is set separately and is not passed here.
    void setNoApplicationIOSpec(uint32_t files, uint64_t length) {
        _body(_noAppIO, __LINE__).setFilesAndLength(files, length);
    }
    void setNoApplicationIOTimeToMeasure(uint32_t s) { _body(_noAppIO, __LINE__).setTimeToMeasure(s); }
    // 0 when the body is absent, as for the two getters that follow, so a 0 alone does not show
    // whether the peer sent the body.
    uint32_t getNoApplicationIOSpecNumberOfFiles() const { return _noAppIO ? _noAppIO->getNumberOfFiles() : 0; }
    uint64_t getNoApplicationIOSpecFileLength() const { return _noAppIO ? _noAppIO->getFileLength() : 0; }
    uint32_t getNoApplicationIOTimeToMeasure() const { return _noAppIO ? _noAppIO->getTimeToMeasure() : 0; }
    void clearNoApplicationIOSpec() { _noAppIO.reset(); }

    // Tests for the body itself, whatever its flags or transformations. Adding just a flag is
    // enough to make this true, even though no transformation has been listed yet.
    bool hasBlockCipher() const { return _cipher != nullptr; }
    bool hasBlockCipherFlags(uint8_t f) const { return _cipher && _cipher->hasFlags(f); }
    void addBlockCipherFlags(uint8_t f) { _body(_cipher, __LINE__).addFlags(f); }
    void clearBlockCipherFlags(uint8_t f) { _body(_cipher, __LINE__).clearFlags(f); }
    // 0 stands both for no offer and for an offer with no flags set; hasBlockCipher tells the two
    // apart.
    uint8_t getBlockCipherFlags() const { return _cipher ? _cipher->getFlags() : 0; }
    bool hasBlockCipherFlagsExtension(uint8_t f) const { return _cipher && _cipher->hasFlagsExtension(f); }
    // The extension flags are kept apart from the ordinary ones, so the same bit value passed here
    // and to addBlockCipherFlags reaches two different fields of the body.
    void addBlockCipherFlagsExtension(uint8_t f) { _body(_cipher, __LINE__).addFlagsExtension(f); }
    void clearBlockCipherFlagsExtension(uint8_t f) { _body(_cipher, __LINE__).clearFlagsExtension(f); }
    uint8_t getBlockCipherFlagsExtension() const { return _cipher ? _cipher->getFlagsExtension() : 0; }
    bool hasBlockCipherTransformation(uint8_t id) const { return _cipher && _cipher->hasTransformation(id); }
    uint16_t addBlockCipherTransformation(uint8_t id);
    // Upper bound for the index given to getBlockCipherTransformation, and 0 when no cipher is
    // offered, so a loop over the offers needs no separate check.
    uint16_t getBlockCipherNumberOfTransformations() const {
        return _cipher ? _cipher->getNumberOfTransformations() : 0;
    }
    uint8_t getBlockCipherTransformation(uint16_t index) const;

    bool hasCompressor() const { return _compressor != nullptr; }
    bool hasCompressorFlags(uint8_t f) const { return _compressor && _compressor->hasFlags(f); }
    void addCompressorFlags(uint8_t f) { _body(_compressor, __LINE__).addFlags(f); }
    void clearCompressorFlags(uint8_t f) { _body(_compressor, __LINE__).clearFlags(f); }
    uint8_t getCompressorFlags() const { return _compressor ? _compressor->getFlags() : 0; }
    // Passes algorithm and levels to the body in one call, while addCompressorFlags works on the
    // flags by bit. getCompressorFlagsAlgorithm and getCompressorFlagsLevel read the two parts
    // back and give 0 without an offer.
    void setCompressorFlags(uint8_t algorithm, uint16_t levels) {
        _body(_compressor, __LINE__).setFlags(algorithm, levels);
    }
    uint8_t getCompressorFlagsAlgorithm() const { return _compressor ? _compressor->getFlagsAlgorithm() : 0; }
    uint16_t getCompressorFlagsLevel() const { return _compressor ? _compressor->getFlagsLevel() : 0; }

    // The first algorithm added creates the digest offer. There is no presence test for this body
    // as there is for cipher and compressor; callers go by the number of algorithms.
    uint16_t addMessageDigestAlgorithm(uint8_t id) { return _body(_digest, __LINE__).addAlgorithm(id); }
    uint16_t getNumberOfMessageDigestAlgorithms() const { return _digest ? _digest->getNumberOfAlgorithms() : 0; }
    uint8_t getMessageDigestAlgorithm(uint16_t index) const;

    bool hasSecondaryChannelRequest() const { return _secondary != nullptr; }
    bool hasSecondaryChannelRequestFlags(uint8_t f) const { return _secondary && _secondary->hasFlags(f); }
    void setSecondaryChannelRequestFlags(uint8_t f) { _body(_secondary, __LINE__).setFlags(f); }
    void clearSecondaryChannelRequestFlags(uint8_t f) { _body(_secondary, __LINE__).clearFlags(f); }
    uint16_t getSecondaryChannelRequestChannelIndex() const { return _secondary ? _secondary->getChannelIndex() : 0; }
    void setSecondaryChannelRequestChannelIndex(uint16_t i) { _body(_secondary, __LINE__).setChannelIndex(i); }
    // The encoded id, the encrypted data and the MAC are three separate byte strings of one body.
    // The first setter used creates that body, and each later one adds to the same instance.
    void setSecondaryChannelRequestIdEncoded(uint16_t length, const void* bytes) {
        _body(_secondary, __LINE__).setIdEncoded(length, bytes);
    }
    // Length 0 here and null from the pointer getter belong together when there is no request; the
    // encrypted data and the MAC follow the same pattern.
    uint16_t getSecondaryChannelRequestIdEncodedLength() const {
        return _secondary ? _secondary->getIdEncodedLength() : 0;
    }
    const uint8_t* getSecondaryChannelRequestIdEncodedPtr() const {
        return _secondary ? _secondary->getIdEncodedPtr() : nullptr;
    }
    void setSecondaryChannelRequestEncrypted(uint16_t length, const void* bytes) {
        _body(_secondary, __LINE__).setEncrypted(length, bytes);
    }
    uint16_t getSecondaryChannelRequestEncryptedLength() const {
        return _secondary ? _secondary->getEncryptedLength() : 0;
    }
    const uint8_t* getSecondaryChannelRequestEncryptedPtr() const {
        return _secondary ? _secondary->getEncryptedPtr() : nullptr;
    }
    void setSecondaryChannelRequestMac(uint16_t length, const void* bytes) {
        _body(_secondary, __LINE__).setMac(length, bytes);
    }
    uint16_t getSecondaryChannelRequestMacLength() const { return _secondary ? _secondary->getMacLength() : 0; }
    const uint8_t* getSecondaryChannelRequestMacPtr() const { return _secondary ? _secondary->getMacPtr() : nullptr; }
    // Drops the whole request at once: flags, channel index, id, encrypted data and MAC. A setter
    // called afterwards starts again with a new body.
    void clearSecondaryChannelRequest() { _secondary.reset(); }

    // Adds bits exactly as setOptions does, so options set earlier survive this call too.
    void _set_options(uint32_t o) { _options |= o; }
    void _set_app_type(uint8_t t) { _appType = t; }
    void _set_modes(uint8_t copy, uint8_t overwrite, uint8_t faultAction);

private:
    // The constructor is private, and the factory base needs this friendship to build the object.
    friend ZyrpMessageFactory<ZyrpHelloMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpHelloMessage";

    explicit ZyrpHelloMessage(ZyrpMessageHeader* header);
    // Gives the body in slot, making it first if the slot is null, so setters can chain a call
    // without checking. The line is a parameter because __LINE__ written here would name this
    // helper for every failure instead of the setter that was called.
    template <class T>
    T& _body(std::unique_ptr<T>& slot, int line) {
        return ensureOwned(slot, CLAZZ_, line);
    }
    // Ties the slots below to their body codes for the base class. A body kept in a new slot has
    // to be described here as well, or the chain has no knowledge of it.
    void _describe_chain(ZyrpMessageBodyChain& chain) override;
    // This and the three overrides after it deal with the part before the bodies. A field added
    // there has to be handled alike in length, sending and receiving, since a reader finds the
    // first body only by getting past everything ahead of it.
    uint32_t _fixed_length() const override;
    void _fix_fixed() override;
    void _send_fixed(filter::ZyrpMessageIOFilter* io) override;
    // The budget comes by reference and is shared with the reading that follows: what is spent on
    // this part is no longer left for the bodies.
    void _recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) override;
    void _trace() const override;

    // The head fields start at 0, so whatever the caller does not set is held as 0 rather than as
    // an undefined value.
    uint8_t _appType = 0;
    uint8_t _modeCopy = 0;
    uint8_t _modeOverwrite = 0;
    uint8_t _modeFaultAction = 0;
    uint32_t _options = 0;
    // Held by value, like the code pages, so the accessors above can use them without a null
    // check.
    _struct::body::ZyrpStructSessionProperties _properties;
    _struct::body::ZyrpStructEncoding _encodings;
    // At most one of _destination and _source may be filled; setDestinationPath and addSourcePath
    // keep this by refusing when the other is present.
    std::unique_ptr<Destination> _destination;
    std::unique_ptr<Source> _source;
    std::unique_ptr<NoApplicationIO> _noAppIO;
    std::unique_ptr<BlockCipher> _cipher;
    std::unique_ptr<Compressor> _compressor;
    std::unique_ptr<MessageDigest> _digest;
    std::unique_ptr<SecondaryChannelRequest> _secondary;
};

}  // namespace _zyr::proto::msg
