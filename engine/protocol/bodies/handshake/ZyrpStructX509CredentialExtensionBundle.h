#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBuildList.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBodyChainElement.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"
#include "engine/protocol/bodies/handshake/ZyrpStructX509CredentialExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// A certificate chain as a run of code-18 bodies, one per credential: every
// one but the last names 18 as its next body; the last names what follows
// the bundle. The setters build one credential, fixX509Credential appends
// it; the iterator makes a listed one current for the getters.
class ZyrpStructX509CredentialExtensionBundle : public ZyrpStructExtensionBodyChainElement, public ZyrpStructRecvLimit {
public:
    static constexpr uint8_t CODE_ = ZyrpStructX509CredentialExtensionBody::CODE_;
    using Credential = ZyrpStructX509CredentialExtensionBody;

    // Also names the code in the last credential once _fix2send has run.
    bool setNextMessageBody(uint8_t code) override;
    uint8_t getNextMessageBody() const override { return static_cast<uint8_t>(_head & 0x7F); }
    bool isMustUnderstand() const override { return (_head & 0x80) != 0; }
    void setMustUnderstand() override { _head = static_cast<uint8_t>(_head | 0x80); }
    void clearMustUnderstand() override { _head = static_cast<uint8_t>(_head & 0x7F); }

    void setX509CredentialFlags(uint8_t f) { _building().setFlags(f); }
    void clearX509CredentialFlags(uint8_t f) { _building().clearFlags(f); }
    void setX509CredentialEncoded(uint16_t length, const void* bytes) { _building().setEncoded(length, bytes); }
    void setX509CredentialDigitalSignature(uint8_t algorithm, uint16_t messageLength, const void* message,
                                           uint16_t signatureLength, const void* signature) {
        _building().setDigitalSignature(algorithm, messageLength, message, signatureLength, signature);
    }
    void clearX509CredentialDigitalSignature() { _building().clearDigitalSignature(); }

    bool hasX509CredentialFlags(uint8_t f) const { return _current() && _current()->hasFlags(f); }
    uint16_t getX509CredentialEncodedLength() const { return _current() ? _current()->getEncodedLength() : 0; }
    const uint8_t* getX509CredentialEncodedPtr() const { return _current() ? _current()->getEncodedPtr() : nullptr; }
    bool hasX509CredentialDigitalSignature() const { return _current() && _current()->hasDigitalSignature(); }
    uint8_t getX509CredentialDigitalSignatureAlgorithm() const {
        return _current() ? _current()->getDigitalSignatureAlgorithm() : 0;
    }
    uint16_t getX509CredentialDigitalSignatureMessageLength() const {
        return _current() ? _current()->getDigitalSignatureMessageLength() : 0;
    }
    const uint8_t* getX509CredentialDigitalSignatureMessagePtr() const {
        return _current() ? _current()->getDigitalSignatureMessagePtr() : nullptr;
    }
    uint16_t getX509CredentialDigitalSignatureSignatureLength() const {
        return _current() ? _current()->getDigitalSignatureSignatureLength() : 0;
    }
    const uint8_t* getX509CredentialDigitalSignatureSignaturePtr() const {
        return _current() ? _current()->getDigitalSignatureSignaturePtr() : nullptr;
    }

    void fixX509Credential() { _credentials.fix(); }
    size_t getNumberOfX509Credentials() const { return _credentials.size(); }
    void resetX509CredentialIterator() { _credentials.reset(); }
    bool hasNextX509Credential() const { return _credentials.hasNext(); }
    // Past the end: ZyrpStructException.
    void nextX509Credential();

    uint32_t _length() const;
    void _fix2send();
    void _validate4recv() {}
    void s_send(filter::ZyrpMessageIOFilter* io);
    // Reads credentials while the one read names 18 next.
    size_t s_recv(filter::ZyrpMessageIOFilter* io);

private:
    Credential& _building();
    const Credential* _current() const { return _credentials.current(); }

    uint8_t _head = 0;
    ZyrpStructBuildList<Credential> _credentials;
    Credential* _last = nullptr;
};

}  // namespace _zyr::proto::msg::_struct::body
