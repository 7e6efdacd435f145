#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/interaction/questions/ZyrpKnownHostsKeyConfirmationEventDefaultHandler.h"
#include "engine/protocol/security/auth-handlers/ZyrpServerCertHandler.h"

namespace sefo::security::cert {
class SefoCertificateFactory;
class SefoX509Certificate;
}  // namespace sefo::security::cert
namespace sefo::security::key {
class SefoKeyFactory;
class SefoPublicKey;
}  // namespace sefo::security::key
namespace _zyr::proto::interaction {
class ZyrpSessionEvent;
}

namespace _zyr::security {
class ZyrsKnownHost;
}

namespace _zyr::proto::security {

// The requesting side's check of the accepting side's identity: the server
// certificate with its chain is validated as a path, or a bare server key is
// looked up in the known-hosts file (asking the user where the setting says
// so); then the signature over the accepting side's session key is verified
// with it. The verified session key is what the session's master key is
// wrapped for.
class ZyrpSessionServerCertHandler : public ZyrpServerCertHandler {
public:
    // Answers when no handler is given; lives for the whole process.
    static interaction::handler::ZyrpKnownHostsKeyConfirmationEventDefaultHandler KH_KEY_CONFIRM_DEFAULT_HANDLER_;

    // Strict host-key checking: 0 records new keys without asking (a changed
    // key is refused), 1 accepts recorded keys only, 2 asks about new and
    // changed keys; other values throw SefoIllegalArgumentException. The
    // confirmation handler is not owned (null: the default). Owned by the
    // caller.
    static ZyrpSessionServerCertHandler* createInstance(
        bool requireServerCertSecurity, bool rejectFallbackServerCertSecurity, const std::string& remoteHostname,
        bool ignoreCertCNInvalid, bool ignoreCertDateAndTimeInvalid, bool ignoreUnknownCA, bool ignoreRevocation,
        bool ocspRevocationEnabled, int strictHostKeyChecking,
        interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler* confirmationHandler);

    ~ZyrpSessionServerCertHandler() override;
    ZyrpSessionServerCertHandler(const ZyrpSessionServerCertHandler&) = delete;
    ZyrpSessionServerCertHandler& operator=(const ZyrpSessionServerCertHandler&) = delete;

    // The name the server's entry in the known-hosts file goes under (see
    // ZyrsKnownHost::hostnameOf); empty: the remote host name. A server on
    // a port of its own is still accepted by an entry stored for its host
    // alone, as every entry was stored before ports were told apart.
    void setKnownHostsName(const std::string& name) { _knownHostsName = name; }

    // The known-hosts file the environment variable ZYR_KNOWN_HOSTS names,
    // where it is set: a program run with a private home (the demo) keeps
    // its trust there, since the home is the user database's, not $HOME.
    static constexpr const char* KNOWN_HOSTS_VARIABLE_ = "ZYR_KNOWN_HOSTS";

    // DER SubjectPublicKeyInfo of a bare RSA server key; DER certificates.
    virtual void setEncodedServerPublicKey(const void* bytes, size_t length);
    virtual void setEncodedServerCertificate(const void* bytes, size_t length);
    virtual void addEncodedChainCertificate(const void* bytes, size_t length);
    // The signed message (the accepting side's session key as DER
    // SubjectPublicKeyInfo) and its SHA256WithRSA signature.
    virtual void setMessage(const void* bytes, size_t length);
    virtual void setSignature(const void* bytes, size_t length);
    // True when the accepting side is accepted and the session key is set.
    virtual bool validate();
    virtual bool hasSessionPublicKey() const { return _sessionPublicKey != nullptr; }
    // Owned by the handler; SefoIllegalStateException when there is none.
    virtual const sefo::security::key::SefoPublicKey& getSessionPublicKey() const;

    // How many times the user was asked about the server's key.
    uint32_t countQuestionsAsked() const { return _questionsAsked; }

    // Fills the server key's fingerprint ("SHA256:" and base64) and
    // algorithm ("RSA " and a size) into the event, where known.
    void querySessionEvent(interaction::ZyrpSessionEvent& event) const;

    // The fingerprint of a DER SubjectPublicKeyInfo: SHA-256 in standard
    // base64 with padding.
    static std::string fingerprintOf(const std::vector<unsigned char>& encoded);
    // "RSA " followed by the size that the encoding's length suggests.
    static std::string keyAlgorithmOf(size_t encodedLength);

protected:
    ZyrpSessionServerCertHandler(bool requireServerCertSecurity, bool rejectFallbackServerCertSecurity,
                                 const std::string& remoteHostname, bool ignoreCertCNInvalid,
                                 bool ignoreCertDateAndTimeInvalid, bool ignoreUnknownCA, bool ignoreRevocation,
                                 bool ocspRevocationEnabled, int strictHostKeyChecking,
                                 interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler* confirmationHandler);
    // The user's known-hosts file (or the one ZYR_KNOWN_HOSTS names); empty
    // when there is no home directory.
    virtual std::string _getKnownHostsPath() const;

private:
    static bool _supportedStrictHostKeyChecking(int value) { return static_cast<unsigned>(value) < 3; }
    bool _validateChain();
    bool _validateKnownHost();
    bool _acceptUnknownOrChanged(const _zyr::security::ZyrsKnownHost& entry, const std::string& path, bool changed);
    void _release();

    std::string _remoteHostname;
    std::string _knownHostsName;
    bool _ignoreCertCNInvalid;
    bool _ignoreCertDateAndTimeInvalid;
    bool _ignoreUnknownCA;
    bool _ignoreRevocation;
    bool _ocspRevocationEnabled;
    int _strictHostKeyChecking;
    interaction::handler::ZyrpKnownHostsKeyConfirmationEventHandler* _confirmationHandler;
    std::unique_ptr<sefo::security::cert::SefoCertificateFactory> _certificateFactory;
    std::unique_ptr<sefo::security::key::SefoKeyFactory> _keyFactory;
    std::unique_ptr<sefo::security::cert::SefoX509Certificate> _serverCertificate;
    std::vector<std::unique_ptr<sefo::security::cert::SefoX509Certificate>> _chain;
    std::unique_ptr<sefo::security::key::SefoPublicKey> _serverPublicKey;
    std::vector<unsigned char> _message;
    std::vector<unsigned char> _signature;
    std::unique_ptr<sefo::security::key::SefoPublicKey> _sessionPublicKey;
    std::string _fingerprint;
    uint32_t _questionsAsked = 0;
    std::string _serverKeyAlgorithm;
};

}  // namespace _zyr::proto::security
