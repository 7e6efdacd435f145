#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/ZyrpStructBuildList.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructBlockCipherResponseExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCompressorResponseExtensionBody.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructMessageDigestResponseExtensionBody.h"
#include "engine/protocol/bodies/handshake/secondary-channels/ZyrpStructSecondaryChannelOptionExtensionBundle.h"
#include "engine/protocol/bodies/handshake/ZyrpStructSessionEnvironmentModifierExtensionBody.h"
#include "engine/protocol/bodies/handshake/ZyrpStructSessionPropertiesResponseExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructErrorExtensionBody.h"
#include "engine/protocol/framing/members/ZyrpApplicationAttributeMembers.h"
#include "engine/protocol/framing/message-kinds/ZyrpBodyChainMessage.h"
#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/framing/members/ZyrpChallengeMember.h"
#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/members/ZyrpKeyExchangeResponseMembers.h"
#include "engine/protocol/framing/members/ZyrpProtocolVersionMember.h"
#include "engine/protocol/messages/ZyrpOperationExtraOptionsMember.h"
#include "engine/protocol/messages/ZyrpOperationModuleControlMember.h"
#include "engine/protocol/messages/ZyrpSourceMember.h"

namespace _zyr::proto::msg {

// RESPONSE (0x21): the accepting side's answer to every negotiation step and
// every operation request. A 4-byte fixed part (first body code, flags, two
// reserved bytes), then the bodies, sent in the order session properties
// (2), challenge (8), block
// cipher (11), compressor (13) and message digest (15) choices, two key
// exchange responses (17), error (127), abort (126), protocol version (19),
// application attributes (25), environment modifiers (26), operation extra
// options (23), operation module control (27), source (6) and secondary
// channel options (28), and taken in any order on receipt.
class ZyrpResponseMessage : public ZyrpBodyChainMessage,
                            public ZyrpMessageFactory<ZyrpResponseMessage>,
                            public _struct::body::ZyrpStructFlagged<uint8_t>,
                            public ZyrpChallengeMember,
                            public ZyrpSourceMember,
                            public ZyrpKeyExchangeResponseMembers,
                            public ZyrpProtocolVersionMember,
                            public ZyrpApplicationAttributeMembers,
                            public ZyrpOperationExtraOptionsMember,
                            public ZyrpOperationModuleControlMember {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_RESP_;
    static constexpr uint8_t FLAGS_ACK_ = 0x01;
    static constexpr uint8_t FLAGS_NEG_ = 0x02;
    static constexpr uint8_t FLAGS_VAR_ = 0x04;
    static constexpr size_t FIXED_BYTES_ = 4;

    using SessionProperties = _struct::body::ZyrpStructSessionPropertiesResponseExtensionBody;
    using SecondaryChannelOptions = _struct::body::ZyrpStructSecondaryChannelOptionExtensionBundle;
    using BlockCipher = _struct::body::ZyrpStructBlockCipherResponseExtensionBody;
    using Compressor = _struct::body::ZyrpStructCompressorResponseExtensionBody;
    using MessageDigest = _struct::body::ZyrpStructMessageDigestResponseExtensionBody;
    using Error = _struct::body::ZyrpStructErrorExtensionBody;
    using EnvironmentModifier = _struct::body::ZyrpStructSessionEnvironmentModifierExtensionBody;

    static ZyrpResponseMessage* createInstance(bool sessionLayer) { return _create_to_send(sessionLayer); }
    // Around a given header, which it owns from then on.
    // Around a received header, which it owns from then on.
    using ZyrpMessageFactory<ZyrpResponseMessage>::createInstance;

    bool hasSessionProperties() const { return _properties != nullptr; }
    bool hasSessionFlags(uint8_t f) const { return _properties && _properties->hasFlags(f); }
    void setSessionFlags(uint8_t f) { _body(_properties, __LINE__).setFlags(f); }
    void clearSessionFlags(uint8_t f) { _body(_properties, __LINE__).clearFlags(f); }
    void setSessionKelvCongModeResponse(uint16_t m) { _body(_properties, __LINE__).setKelvCongModeResponse(m); }
    uint16_t getSessionKelvCongModeResponse() const { return _properties ? _properties->getKelvCongModeResponse() : 0; }
    void setSessionBufferSize(uint64_t s) { _body(_properties, __LINE__).setBufferSize(s); }
    uint64_t getSessionBufferSize() const { return _properties ? _properties->getBufferSize() : 0; }
    void setSessionIdEncoded(uint16_t length, const void* bytes) {
        _body(_properties, __LINE__).setIdEncoded(length, bytes);
    }
    uint16_t getSessionIdEncodedLength() const { return _properties ? _properties->getIdEncodedLength() : 0; }
    const uint8_t* getSessionIdEncodedPtr() const { return _properties ? _properties->getIdEncodedPtr() : nullptr; }
    void addSessionSecondaryChannelOption(uint16_t port, bool tcp, bool kelv, uint16_t kelvPort, bool wss, bool ws,
                                          uint16_t hostnameLength, const void* hostname) {
        _body(_properties, __LINE__)
            .addSecondaryChannelOption(port, tcp, kelv, kelvPort, wss, ws, hostnameLength, hostname);
    }
    uint16_t getNumberOfSessionSecondaryChannelOptions() const {
        return _properties ? _properties->getNumberOfSecondaryChannelOptions() : 0;
    }
    // The session properties body for its indexed option getters; null
    // without one.
    const SessionProperties* getSessionProperties() const { return _properties.get(); }
    void clearSessionProperties() { _properties.reset(); }

    // The secondary channel option bundle, made on first use, for its
    // setters and getters of the current option.
    SecondaryChannelOptions& secondaryChannelOptions() { return _body(_secondary, __LINE__); }
    size_t getNumberOfSecondaryChannelOptions() const {
        return _secondary ? _secondary->getNumberOfSecondaryChannelOptions() : 0;
    }
    void fixSecondaryChannelOption() {
        if (_secondary) _secondary->fixSecondaryChannelOption();
    }
    void resetSecondaryChannelOptionIterator() {
        if (_secondary) _secondary->resetSecondaryChannelOptionIterator();
    }
    bool hasNextSecondaryChannelOption() const { return _secondary && _secondary->hasNextSecondaryChannelOption(); }
    void nextSecondaryChannelOption() {
        if (_secondary) _secondary->nextSecondaryChannelOption();
    }
    const SecondaryChannelOptions* getSecondaryChannelOptions() const { return _secondary.get(); }

    bool hasMessageDigest() const { return _digest != nullptr; }
    // The length travels as one byte, lengthInBits / 8 - 1.
    void setMessageDigest(uint8_t algorithm, uint16_t lengthInBits) {
        _body(_digest, __LINE__).setDigest(algorithm, static_cast<uint8_t>(lengthInBits / 8 - 1));
    }
    uint8_t getMessageDigestAlgorithm() const { return _digest ? _digest->getDigestAlgorithm() : 0; }
    uint16_t getMessageDigestLengthInBits() const { return _digest ? _digest->getDigestLengthInBits() : 0; }
    void clearMessageDigest() { _digest.reset(); }

    bool hasCompressor() const { return _compressor != nullptr; }
    bool hasCompressorFlags(uint8_t f) const { return _compressor && _compressor->hasFlags(f); }
    void addCompressorFlags(uint8_t f) { _body(_compressor, __LINE__).addFlags(f); }
    void clearCompressorFlags(uint8_t f) { _body(_compressor, __LINE__).clearFlags(f); }
    uint8_t getCompressorFlags() const { return _compressor ? _compressor->getFlags() : 0; }
    void setCompressorScheme(uint8_t algorithm, uint16_t level) {
        _body(_compressor, __LINE__).setScheme(algorithm, level);
    }
    uint8_t getCompressorSchemeAlgorithm() const { return _compressor ? _compressor->getSchemeAlgorithm() : 0; }
    uint16_t getCompressorSchemeLevel() const { return _compressor ? _compressor->getSchemeLevel() : 0; }
    void clearCompressor() { _compressor.reset(); }

    bool hasBlockCipher() const { return _cipher != nullptr; }
    bool hasBlockCipherFlags(uint8_t f) const { return _cipher && _cipher->hasFlags(f); }
    void addBlockCipherFlags(uint8_t f) { _body(_cipher, __LINE__).addFlags(f); }
    void clearBlockCipherFlags(uint8_t f) { _body(_cipher, __LINE__).clearFlags(f); }
    uint8_t getBlockCipherFlags() const { return _cipher ? _cipher->getFlags() : 0; }
    bool hasBlockCipherFlagsExtension(uint8_t f) const { return _cipher && _cipher->hasFlagsExtension(f); }
    void addBlockCipherFlagsExtension(uint8_t f) { _body(_cipher, __LINE__).addFlagsExtension(f); }
    void clearBlockCipherFlagsExtension(uint8_t f) { _body(_cipher, __LINE__).clearFlagsExtension(f); }
    uint8_t getBlockCipherFlagsExtension() const { return _cipher ? _cipher->getFlagsExtension() : 0; }
    void setBlockCipherTransformation(uint16_t id) { _body(_cipher, __LINE__).setTransformation(id); }
    uint16_t getBlockCipherTransformation() const { return _cipher ? _cipher->getTransformation() : 0; }
    void clearBlockCipher() { _cipher.reset(); }

    bool hasError() const { return _error != nullptr; }
    void setError(uint16_t reason) { _body(_error, __LINE__).setReason(reason); }
    uint16_t getErrorReason() const { return _error ? _error->getReason() : 0; }
    void clearError() { _error.reset(); }

    // Environment modifiers, a list with a current element like the
    // attributes; the getters read the current one, 0 or null without one.
    bool hasEnvironmentModifier() const { return !_modifiers.empty(); }
    void fixEnvironmentModifier();
    void resetEnvironmentModifierIterator() { _modifiers.reset(); }
    bool hasNextEnvironmentModifier() const { return _modifiers.hasNext(); }
    // Past the end: ZyrpMessageException.
    void nextEnvironmentModifier();
    size_t getNumberOfEnvironmentModifiers() const { return _modifiers.size(); }
    bool hasEnvironmentModifierFlags(uint8_t f) const { return _mod() && _mod()->modifier().hasFlags(f); }
    void setEnvironmentModifierFlags(uint8_t f) { _modifier().modifier().setFlags(f); }
    void clearEnvironmentModifierFlags(uint8_t f) { _modifier().modifier().clearFlags(f); }
    void setEnvironmentModifierCommand(uint8_t c) { _modifier().modifier().setCommand(c); }
    uint8_t getEnvironmentModifierCommand() const { return _mod() ? _mod()->modifier().getCommand() : 0; }
    void setEnvironmentModifierErrorCode(uint16_t e) { _modifier().modifier().setErrorCode(e); }
    uint16_t getEnvironmentModifierErrorCode() const { return _mod() ? _mod()->modifier().getErrorCode() : 0; }
    void setEnvironmentModifierName(uint16_t length, const void* bytes) { _modifier().setName(length, bytes); }
    uint16_t getEnvironmentModifierNameLength() const { return _mod() ? _mod()->modifier().getNameLength() : 0; }
    const uint8_t* getEnvironmentModifierNamePtr() const { return _mod() ? _mod()->modifier().getNamePtr() : nullptr; }
    void setEnvironmentModifierValue(uint16_t length, const void* bytes) { _modifier().setValue(length, bytes); }
    uint16_t getEnvironmentModifierValueLength() const { return _mod() ? _mod()->modifier().getValueLength() : 0; }
    const uint8_t* getEnvironmentModifierValuePtr() const {
        return _mod() ? _mod()->modifier().getValuePtr() : nullptr;
    }

private:
    friend ZyrpMessageFactory<ZyrpResponseMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpResponseMessage";

    explicit ZyrpResponseMessage(ZyrpMessageHeader* header);
    template <class T>
    T& _body(std::unique_ptr<T>& slot, int line) {
        return ensureOwned(slot, CLAZZ_, line);
    }
    EnvironmentModifier& _modifier() { return _modifiers.building(CLAZZ_, __LINE__); }
    const EnvironmentModifier* _mod() const { return _modifiers.current(); }

    void _describe_chain(ZyrpMessageBodyChain& chain) override;
    uint32_t _fixed_length() const override { return FIXED_BYTES_; }
    void _send_fixed(filter::ZyrpMessageIOFilter* io) override;
    void _recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) override;
    void _trace() const override;

    std::unique_ptr<SessionProperties> _properties;
    std::unique_ptr<BlockCipher> _cipher;
    std::unique_ptr<Compressor> _compressor;
    std::unique_ptr<MessageDigest> _digest;
    std::unique_ptr<Error> _error;
    _struct::body::ZyrpStructBuildList<EnvironmentModifier> _modifiers;
    std::unique_ptr<SecondaryChannelOptions> _secondary;
};

}  // namespace _zyr::proto::msg
