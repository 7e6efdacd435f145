#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBodyBundle.h"
#include "engine/protocol/bodies/handshake/credentials/ZyrpStructX509CredentialExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// A certificate chain as a run of code-18 bodies, one per credential: every
// one but the last names 18 as its next body; the last names what follows
// the bundle. The setters build one credential, fixX509Credential appends
// it; the iterator makes a listed one current for the getters.
class ZyrpStructX509CredentialExtensionBundle
    : public ZyrpStructExtensionBodyBundle<ZyrpStructX509CredentialExtensionBody> {
public:
    using Credential = ZyrpStructX509CredentialExtensionBody;

    ZyrpStructX509CredentialExtensionBundle();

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

    void fixX509Credential() { _fix_member(); }
    size_t getNumberOfX509Credentials() const { return _number_of_members(); }
    void resetX509CredentialIterator() { _reset_iterator(); }
    bool hasNextX509Credential() const { return _has_next(); }
    // Past the end: ZyrpStructException.
    void nextX509Credential() { _next(); }
};

}  // namespace _zyr::proto::msg::_struct::body
