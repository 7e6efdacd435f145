#pragma once

#include <memory>
#include <string>

#include "engine/protocol/auth/ZyrsaAuthToken.h"
#include "engine/protocol/auth/ZyrsaTokenBytes.h"

struct ptty_strbuf;

namespace sefo::security {
class SefoSignature;
}
namespace sefo::security::key {
class SefoPrivateKey;
class SefoPublicKey;
}  // namespace sefo::security::key
namespace sefo::security::cert {
class SefoCertificate;
}

namespace _zyr::auth::token {

class ZyrsaAgentKeyList;

// Type 4, public-key authentication. The challenge is the bare header; the
// response carries a fresh 512-byte message, its signature made with the
// user's private key (from PEM text or through an SSH agent) and optionally
// the user's certificate:
//   algorithm, 0, certificate length C, message length M, signature length
//   S (16 bits each), then the certificate, the message and the signature.
class ZyrsaPKAToken : public ZyrsaAuthToken {
public:
    static const char* const NAME_;
    static constexpr uint8_t ALG_RSA_SHA256_ = 1;
    static constexpr uint8_t ALG_RSA_SHA1_ = 2;
    static constexpr uint8_t ALG_ECDSA_SHA256_ = 3;
    static constexpr uint8_t ALG_EDDSA_ = 4;
    static constexpr uint8_t ALG_ED25519_ = 5;
    static constexpr uint8_t ALG_ECDSA_SHA384_ = 6;
    static constexpr uint8_t ALG_ECDSA_SHA512_ = 7;
    static constexpr uint8_t ALG_SSH_AGENT_ = 8;
    static constexpr size_t MESSAGE_LENGTH_ = 512;
    static constexpr size_t SIGNATURE_CAPACITY_ = 1024;

    ZyrsaPKAToken() noexcept;
    ZyrsaPKAToken(const ZyrsaPKAToken& other);
    ZyrsaPKAToken& operator=(const ZyrsaPKAToken& other);
    ~ZyrsaPKAToken() override;

    ZyrsaAuthToken* createClone() const override;
    bool queryChallenge(uint8_t* buffer, size_t& length, uint32_t& error) const override;
    bool queryResponse(uint8_t* buffer, size_t& length, uint32_t& error) const override;
    void resetToMakeResponse() override;
    // Signs a new message with the PEM key (decrypted with the passphrase)
    // or, when an agent key is bound, through the SSH agent.
    void makeResponse(const std::string& passphrase) override;
    // The context is the SefoPublicKey to verify with, or null to verify
    // with the public key of the certificate that the token carries.
    bool verifyResponse(const void* context) override;
    std::string getTypeName() const override { return NAME_; }
    std::string getInformation() const override;
    Result* takeResult() override { return _takeResult(); }
    void setResult(Result* result) override;
    void load(const uint8_t* buffer, size_t length, size_t& consumed) override;

    void setECurveKeySignable(bool signable) noexcept { _ecSignable = signable; }
    void setPrivateKeyToSign(const char* pem, size_t length);
    void setPrivateKeyToSign(const char* pem, size_t length, const sefo::security::cert::SefoCertificate& certificate);
    // Proves at once that the agent can sign with the key, then binds it.
    void setRFC4253PublicKeyToSign(const uint8_t* blob, size_t length);
    void setRFC4253PublicKeyToSign(const uint8_t* blob, size_t length,
                                   const sefo::security::cert::SefoCertificate& certificate);
    // A carried certificate stands for the user's key only when its path
    // leads to the system key store's trust anchors, it is valid now and it
    // names the expected user; revocation is checked when asked.
    void setParamsToVerify(const std::string& commonName, bool revocation);

    uint8_t getAlgorithm() const noexcept { return _algorithm; }
    const uint8_t* getCertificateEncoded() const noexcept { return _certEncoded.data(); }
    size_t getCertificateEncodedLength() const noexcept { return _certEncoded.size(); }
    const uint8_t* getMessage() const noexcept { return _message.data(); }
    size_t getMessageLength() const noexcept { return _message.size(); }
    const uint8_t* getSignature() const noexcept { return _signature.data(); }
    size_t getSignatureLength() const noexcept { return _signature.size(); }
    const sefo::security::key::SefoPrivateKey* getPrivateKey() const noexcept { return _privateKey.get(); }
    void removePrivateKey() noexcept;
    const sefo::security::key::SefoPublicKey* getPublicKey() const noexcept { return _publicKey.get(); }

    // The SSH agent's keys. agentExists tells whether "SSH_AUTH_SOCK" names
    // an agent; without one the list is null and the answer 0. Otherwise the
    // request buffer goes to request (the caller frees it with strbuf_free;
    // freed here when request is null) and the list, owned by the caller,
    // to keyList (dropped when keyList is null). A malformed answer throws
    // ZyrsaAuthException.
    static uint32_t keyAgentListKeys(ptty_strbuf** request, ZyrsaAgentKeyList** keyList, bool* agentExists);

protected:
    static void _signByKeyAgent(const uint8_t* blob, size_t blobLength, const uint8_t* data, size_t dataLength,
                                bool ecSignable, uint8_t* signature, size_t* signatureLength);
    void _signByKeyAgent(uint8_t* signature, size_t* signatureLength);
    static bool _isECurveKey(const uint8_t* blob, size_t length, std::string& name);
    static uint32_t _getFlagsToSign(const uint8_t* blob, size_t length);
    void _setupVerifierForSshKeyAgentSignature();
    void _setupVerifierForSshKeyAgentSignature_RSA(const uint8_t* blob, size_t length);
    void _setupVerifierForSshKeyAgentSignature_ECDSA(const uint8_t* blob, size_t length, size_t size);
    void _setupVerifierForSshKeyAgentSignature_EdDSA(const uint8_t* blob, size_t length, size_t size);
    // The bytes that verify() is given for the key: the signature, or a
    // copy left-padded to the RSA modulus length.
    ZyrsaTokenBytes _setupVerificationSignature(const sefo::security::key::SefoPublicKey& key);

    void _makeMessage();
    void _signByPrivateKey(const std::string& passphrase, uint8_t* signature, size_t* signatureLength);
    void _loadPrivateKey(const std::string& passphrase);
    void _storeCertificate(const sefo::security::cert::SefoCertificate& certificate);
    void _setupVerifier();
    bool _needsToPerformValidation(const sefo::security::key::SefoPublicKey& key) const;
    bool _verifyByPublicKey(const sefo::security::key::SefoPublicKey& key);
    bool _verifyByCertificate();
    bool _validateCertificate() const;

private:
    void _copyFrom(const ZyrsaPKAToken& other);
    void _releaseAll() noexcept;

    uint8_t _algorithm = 0;
    ZyrsaTokenBytes _certEncoded;
    ZyrsaTokenBytes _message;
    ZyrsaTokenBytes _signature;
    ZyrsaTokenBytes _pem;
    ZyrsaTokenBytes _agentKeyBlob;
    std::unique_ptr<sefo::security::key::SefoPrivateKey> _privateKey;
    std::unique_ptr<sefo::security::key::SefoPublicKey> _publicKey;
    std::unique_ptr<sefo::security::cert::SefoCertificate> _certificate;
    std::string _expectedCommonName;
    bool _revocation = false;
    std::unique_ptr<sefo::security::SefoSignature> _verifier;
    bool _ecSignable = false;
    bool _padAtVerification = false;
};

}  // namespace _zyr::auth::token
