#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/handshake/credentials/ZyrpStructChallengeExtensionBody.h"
#include "engine/protocol/bodies/handshake/ZyrpStructEncoding.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructKeyExchangeExtensionBody.h"
#include "engine/protocol/bodies/handshake/ZyrpStructSessionProperties.h"
#include "engine/protocol/bodies/handshake/credentials/ZyrpStructX509CredentialExtensionBundle.h"
#include "engine/protocol/framing/message-kinds/ZyrpBodyChainMessage.h"
#include "engine/protocol/framing/ZyrpMessageFactory.h"
#include "engine/protocol/framing/members/ZyrpChallengeMember.h"

namespace _zyr::proto::msg {

// The accepting side's first message on every channel: its buffer size and
// the code pages it offers in the fixed part, then a challenge (8), the
// certificate chain (18, one body per credential) and a key-exchange marker
// (16), in that order. The header's length counts the code-page list as its
// _length() gives it, more than is written; a reader parses by structure.
class ZyrpWelcomeMessage : public ZyrpBodyChainMessage,
                           public ZyrpMessageFactory<ZyrpWelcomeMessage>,
                           public ZyrpChallengeMember {
public:
    static constexpr uint8_t CMD_ = _struct::header::ZyrpStructMessageHeader::CMD_TYPE_WELCOME_;
    static constexpr size_t FIXED_BYTES_ = 4;

    static ZyrpWelcomeMessage* createInstance(bool sessionLayer) { return _create_to_send(sessionLayer); }
    // Around a received header, which it owns from then on.
    using ZyrpMessageFactory<ZyrpWelcomeMessage>::createInstance;

    void setBufferSize(uint64_t s) { _properties.setBufferSize(s); }
    uint64_t getBufferSize() const { return _properties.getBufferSize(); }
    // Only the supported code pages; others are ZyrpMessageException.
    void addEncoding(uint16_t codePage);
    uint16_t getNumberOfEncodings() const { return _encodings.getNumberOfEncodings(); }
    uint16_t getEncoding(uint16_t index) const;

    // The credential bundle, made on first use by the setters.
    _struct::body::ZyrpStructX509CredentialExtensionBundle& credentials();
    const _struct::body::ZyrpStructX509CredentialExtensionBundle* getCredentials() const { return _credentials.get(); }
    size_t getNumberOfX509Credentials() const { return _credentials ? _credentials->getNumberOfX509Credentials() : 0; }

    bool hasKeyExchange() const { return _keyExchange != nullptr; }
    void setKeyExchange();
    void clearKeyExchange() { _keyExchange.reset(); }

private:
    friend ZyrpMessageFactory<ZyrpWelcomeMessage>;
    static constexpr const char* CLAZZ_ = "_zyr::proto::msg::ZyrpWelcomeMessage";
    explicit ZyrpWelcomeMessage(ZyrpMessageHeader* header);

    void _describe_chain(ZyrpMessageBodyChain& chain) override;
    uint32_t _fixed_length() const override;
    void _fix_fixed() override;
    void _send_fixed(filter::ZyrpMessageIOFilter* io) override;
    void _recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) override;
    void _trace() const override;

    _struct::body::ZyrpStructSessionProperties _properties;
    _struct::body::ZyrpStructEncoding _encodings;
    std::unique_ptr<_struct::body::ZyrpStructX509CredentialExtensionBundle> _credentials;
    std::unique_ptr<_struct::body::ZyrpStructKeyExchangeExtensionBody> _keyExchange;
};

}  // namespace _zyr::proto::msg
