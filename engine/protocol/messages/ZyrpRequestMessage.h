#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructKeyExchangeExtensionBody.h"
#include "engine/protocol/bodies/handshake/credentials/ZyrpStructX509CredentialExtensionBundle.h"
#include "engine/protocol/bodies/operation/ZyrpStructFinExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructOperationIndicatorExtensionBody.h"
#include "engine/protocol/bodies/operation/ZyrpStructOperationOptionsExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructDestinationExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructDestinationListExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructModeExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructPathExtensionBody.h"
#include "engine/protocol/bodies/paths/ZyrpStructTextBlockExtensionBody.h"
#include "engine/protocol/framing/members/ZyrpApplicationAttributeMembers.h"
#include "engine/protocol/framing/message-kinds/ZyrpBodyChainMessage.h"
#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/framing/members/ZyrpChallengeResponseMember.h"
#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/members/ZyrpProtocolVersionMember.h"
#include "engine/protocol/messages/ZyrpOperationExtraOptionsMember.h"
#include "engine/protocol/messages/ZyrpOperationModuleControlMember.h"
#include "engine/protocol/messages/ZyrpSourceMember.h"

namespace _zyr::proto::msg {

// REQUEST (0x03): opens, feeds, steers and finishes an operation, and
// answers an authentication challenge. A 4-byte fixed part (first body
// code, flags, two reserved bytes), then the bodies, sent in the order
// destination (5), destination list (81), source (6), challenge response
// (9), X.509 credentials (18), key exchange (16), abort (126), protocol
// version (19), text block (80), operation indicator (20), mode (65), path
// (83), fin (21), operation options (22), application attributes (25),
// operation extra options (23) and operation module control (27), and
// taken in any order on receipt.
class ZyrpRequestMessage : public ZyrpBodyChainMessage,
                           public ZyrpMessageFactory<ZyrpRequestMessage>,
                           public _struct::body::ZyrpStructFlagged<uint8_t>,
                           public ZyrpSourceMember,
                           public ZyrpChallengeResponseMember,
                           public ZyrpProtocolVersionMember,
                           public ZyrpApplicationAttributeMembers,
                           public ZyrpOperationExtraOptionsMember,
                           public ZyrpOperationModuleControlMember {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_REQ_;
    static constexpr uint8_t FLAGS_FIN_ = 0x01;
    static constexpr uint8_t FLAGS_VAR_ = 0x02;
    static constexpr size_t FIXED_BYTES_ = 4;

    using Destination = _struct::body::ZyrpStructDestinationExtensionBody;
    using DestinationList = _struct::body::ZyrpStructDestinationListExtensionBody;
    using X509Credentials = _struct::body::ZyrpStructX509CredentialExtensionBundle;
    using KeyExchange = _struct::body::ZyrpStructKeyExchangeExtensionBody;
    using TextBlock = _struct::body::ZyrpStructTextBlockExtensionBody;
    using OperationIndicator = _struct::body::ZyrpStructOperationIndicatorExtensionBody;
    using Mode = _struct::body::ZyrpStructModeExtensionBody;
    using Path = _struct::body::ZyrpStructPathExtensionBody;
    using Fin = _struct::body::ZyrpStructFinExtensionBody;
    using OperationOptions = _struct::body::ZyrpStructOperationOptionsExtensionBody;

    static ZyrpRequestMessage* createInstance(bool sessionLayer) { return _create_to_send(sessionLayer); }
    // Around a received header, which it owns from then on.
    using ZyrpMessageFactory<ZyrpRequestMessage>::createInstance;

    bool hasOperationIndicator() const { return _indicator != nullptr; }
    bool hasOperationIndicatorFlags(uint8_t f) const { return _indicator && _indicator->hasFlags(f); }
    void setOperationIndicatorFlags(uint8_t f) { _body(_indicator, __LINE__).setFlags(f); }
    void clearOperationIndicatorFlags(uint8_t f) { _body(_indicator, __LINE__).clearFlags(f); }
    void setOperationIndicatorType(uint8_t t) { _body(_indicator, __LINE__).setType(t); }
    uint8_t getOperationIndicatorType() const { return _indicator ? _indicator->getType() : 0; }
    void setOperationIndicatorSequence(uint16_t s) { _body(_indicator, __LINE__).setSequence(s); }
    uint16_t getOperationIndicatorSequence() const { return _indicator ? _indicator->getSequence() : 0; }
    void clearOperationIndicator() { _indicator.reset(); }

    bool hasDestination() const { return _destination != nullptr; }
    void setDestinationPath(uint16_t length, const void* bytes);
    uint16_t getDestinationPathLength() const { return _destination ? _destination->getPathLength() : 0; }
    const uint8_t* getDestinationPathPtr() const { return _destination ? _destination->getPathPtr() : nullptr; }
    void clearDestination() { _destination.reset(); }

    bool hasDestinationList() const { return _destinationList != nullptr; }
    bool hasDestinationListFlags(uint8_t f) const { return _destinationList && _destinationList->hasFlags(f); }
    void setDestinationListFlags(uint8_t f);
    void clearDestinationListFlags(uint8_t f) {
        if (_destinationList) _destinationList->clearFlags(f);
    }
    uint16_t addDestinationListPath(uint16_t length, const void* bytes);
    uint16_t getNumberOfDestinationListPaths() const {
        return _destinationList ? _destinationList->getNumberOfPaths() : 0;
    }
    uint16_t getDestinationListPathLength(uint16_t index) const;
    const uint8_t* getDestinationListPathPtr(uint16_t index) const {
        return _destinationList ? _destinationList->getPathPtr(index) : nullptr;
    }
    void clearDestinationList() { _destinationList.reset(); }

    bool hasTextBlock() const { return _textBlock != nullptr; }
    bool hasTextBlockFlags(uint8_t f) const { return _textBlock && _textBlock->hasFlags(f); }
    void setTextBlockFlags(uint8_t f) { _body(_textBlock, __LINE__).setFlags(f); }
    void clearTextBlockFlags(uint8_t f) {
        if (_textBlock) _textBlock->clearFlags(f);
    }
    void setTextBlockSequence(uint32_t s) { _body(_textBlock, __LINE__).setSequence(s); }
    uint16_t getTextBlockSequence() const { return _textBlock ? _textBlock->getSequence() : 0; }
    void setTextBlockText(uint16_t length, const void* bytes) { _body(_textBlock, __LINE__).setText(length, bytes); }
    uint16_t getTextBlockTextLength() const { return _textBlock ? _textBlock->getTextLength() : 0; }
    const uint8_t* getTextBlockTextPtr() const { return _textBlock ? _textBlock->getTextPtr() : nullptr; }
    // The buffer that holds the text, handed to the caller; empty without a
    // text block.
    std::vector<uint8_t> takeTextBlockBufferPtr() {
        return _textBlock ? _textBlock->takeBufferPtr() : std::vector<uint8_t>();
    }
    void clearTextBlock() { _textBlock.reset(); }

    bool hasModes() const { return _mode != nullptr; }
    void setModes(uint8_t copy, uint8_t overwrite, uint8_t faultAction) {
        _body(_mode, __LINE__).setModes(copy, overwrite, faultAction);
    }
    uint8_t getModeCopy() const { return _mode ? _mode->getModeCopy() : 0; }
    uint8_t getModeOverwrite() const { return _mode ? _mode->getModeOverwrite() : 0; }
    uint8_t getModeFaultAction() const { return _mode ? _mode->getModeFaultAction() : 0; }
    void clearModes() { _mode.reset(); }

    bool hasPath() const { return _path != nullptr; }
    void setPath(char separator, uint16_t length, const void* bytes) {
        _body(_path, __LINE__).setPath(separator, length, bytes);
    }
    char getPathSeparator() const { return _path ? _path->getPathSeparator() : 0; }
    uint16_t getPathLength() const { return _path ? _path->getPathLength() : 0; }
    const uint8_t* getPathPtr() const { return _path ? _path->getPathPtr() : nullptr; }
    void clearPath() { _path.reset(); }

    bool hasFin() const { return _fin != nullptr; }
    bool hasFinFlags(uint8_t f) const { return _fin && _fin->hasFlags(f); }
    void setFinFlags(uint8_t f) { _body(_fin, __LINE__).setFlags(f); }
    void clearFinFlags(uint8_t f) {
        if (_fin) _fin->clearFlags(f);
    }
    void setFinExitCode(uint16_t c) { _body(_fin, __LINE__).setExitCode(c); }
    uint16_t getFinExitCode() const { return _fin ? _fin->getExitCode() : 0; }
    void clearFin() { _fin.reset(); }

    bool hasOperationOptions() const { return _options != nullptr; }
    void setOperationOptionsFlagOptions(uint32_t o) { _body(_options, __LINE__).setFlagOptions(o); }
    uint32_t getOperationOptionsFlagOptions() const { return _options ? _options->getFlagOptions() : 0; }
    void clearOperationOptions() { _options.reset(); }

    bool hasKeyExchange() const { return _keyExchange != nullptr; }
    void setKeyExchange() { _body(_keyExchange, __LINE__); }
    void clearKeyExchange() { _keyExchange.reset(); }

    // The credential bundle, made on first use, for its setters and getters.
    X509Credentials& x509Credentials() { return _body(_credentials, __LINE__); }
    size_t getNumberOfX509Credentials() const { return _credentials ? _credentials->getNumberOfX509Credentials() : 0; }
    void fixX509Credential() {
        if (_credentials) _credentials->fixX509Credential();
    }
    void resetX509CredentialIterator() {
        if (_credentials) _credentials->resetX509CredentialIterator();
    }
    bool hasNextX509Credential() const { return _credentials && _credentials->hasNextX509Credential(); }
    void nextX509Credential() {
        if (_credentials) _credentials->nextX509Credential();
    }

private:
    friend ZyrpMessageFactory<ZyrpRequestMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpRequestMessage";

    explicit ZyrpRequestMessage(ZyrpMessageHeader* header);
    template <class T>
    T& _body(std::unique_ptr<T>& slot, int line) {
        return ensureOwned(slot, CLAZZ_, line);
    }

    void _describe_chain(ZyrpMessageBodyChain& chain) override;
    uint32_t _fixed_length() const override { return FIXED_BYTES_; }
    void _send_fixed(filter::ZyrpMessageIOFilter* io) override;
    void _recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) override;
    void _trace() const override;

    std::unique_ptr<Destination> _destination;
    std::unique_ptr<DestinationList> _destinationList;
    std::unique_ptr<X509Credentials> _credentials;
    std::unique_ptr<KeyExchange> _keyExchange;
    std::unique_ptr<TextBlock> _textBlock;
    std::unique_ptr<OperationIndicator> _indicator;
    std::unique_ptr<Mode> _mode;
    std::unique_ptr<Path> _path;
    std::unique_ptr<Fin> _fin;
    std::unique_ptr<OperationOptions> _options;
};

}  // namespace _zyr::proto::msg
