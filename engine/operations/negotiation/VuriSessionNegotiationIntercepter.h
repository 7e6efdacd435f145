#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "engine/operations/VuriStringConverter.h"
#include "engine/session/handler/ZyrpSessionNegotiationIntercepter.h"

namespace _zyr::node {
class ZyrnInitiatorProperties;
class ZyrnResponderProperties;
}  // namespace _zyr::node
namespace _zyr::proto::interaction::listener {
class ZyrpAuthenticationEventListener;
}
namespace _zyr::proto::msg {
class ZyrpApplicationAttributeMembers;
}

namespace _zyr::driver::_session {

class VuriSessionOperationHandler;

// What every operation does in the session handshake: it maps the
// configured names of encodings, digests, compression levels and ciphers to
// their wire codes and back, makes the string converter once the transfer
// encoding is known, puts the user's credentials into the session
// properties after WELCOME, carries the application attributes and the
// environment modifiers of HELLO and RESPONSE, decides whether SSH-agent and
// elliptic-curve public-key authentication may be used, and offers an older
// server the lowest protocol version that still has every feature the
// operation needs. Each operation derives its own intercepter.
class VuriSessionNegotiationIntercepter : public _zyr::proto::ZyrpSessionNegotiationIntercepter {
public:
    using ZyrpSessionProperties = _zyr::proto::ZyrpSessionProperties;
    using ZyrpSessionHandler = _zyr::proto::ZyrpSessionHandler;
    using ZyrpMessage = _zyr::proto::msg::ZyrpMessage;
    using AuthenticationListener = _zyr::proto::interaction::listener::ZyrpAuthenticationEventListener;

    // The configured names of the digests and the ciphers.
    static const std::string DIGM_NONE_, DIGM_MD5_, DIGM_SHA160_, DIGM_SHA224_, DIGM_SHA256_, DIGM_SHA384_,
        DIGM_SHA512_, DIGM_MM32_, DIGM_MM128_, DIGM_XXH3_, DIGM_XXH128_, DIGM_XXH64_, DIGM_XXH32_;
    static const std::string CRPTM_PLAIN_, CRPTM_AES128_CBC_, CRPTM_AES192_CBC_, CRPTM_AES256_CBC_,
        CRPTM_AES128_CBC_HMAC_, CRPTM_AES192_CBC_HMAC_, CRPTM_AES256_CBC_HMAC_, CRPTM_AES128_CBC_VMAC_,
        CRPTM_AES192_CBC_VMAC_, CRPTM_AES256_CBC_VMAC_, CRPTM_AES128_CBC_VMAC64_, CRPTM_AES192_CBC_VMAC64_,
        CRPTM_AES256_CBC_VMAC64_, CRPTM_AES128_CTR_HMAC_, CRPTM_AES192_CTR_HMAC_, CRPTM_AES256_CTR_HMAC_,
        CRPTM_AES128_CTR_VMAC_, CRPTM_AES192_CTR_VMAC_, CRPTM_AES256_CTR_VMAC_, CRPTM_AES128_CTR_VMAC64_,
        CRPTM_AES192_CTR_VMAC64_, CRPTM_AES256_CTR_VMAC64_, CRPTM_AES128_GCM_, CRPTM_AES192_GCM_, CRPTM_AES256_GCM_;

    VuriSessionNegotiationIntercepter();
    // The requesting side; keeps a clone of the initiator properties.
    VuriSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                      const _zyr::node::ZyrnInitiatorProperties& initiatorProperties,
                                      AuthenticationListener* listener);
    // The accepting side; keeps a clone of the responder properties.
    VuriSessionNegotiationIntercepter(ZyrpSessionProperties* properties,
                                      const _zyr::node::ZyrnResponderProperties& responderProperties);
    // Copies neither the converter nor the property clones.
    VuriSessionNegotiationIntercepter(const VuriSessionNegotiationIntercepter& other);
    ~VuriSessionNegotiationIntercepter() override;
    VuriSessionNegotiationIntercepter& operator=(const ZyrpSessionNegotiationIntercepter& other) override;

    void setSessionHandler(ZyrpSessionHandler* handler) override;
    uint8_t getApplicationType() const override { return _applicationType; }
    void onNextMessage(ZyrpSessionProperties& properties, int step, ZyrpMessage* message,
                       bool opParamExchange) override;
    void onComplete(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;
    void onCompleted(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;
    void onFail(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;
    void onFailed(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;
    void onNotify(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;
    void onNotified(ZyrpSessionProperties& properties, int step, ZyrpMessage* message, bool opParamExchange) override;
    void validate(ZyrpSessionProperties&, int) override {}
    void setup(ZyrpSessionProperties&, int) override {}
    virtual bool isUsingSessionSecurity() const;
    virtual bool isUserDirecotryFallbackAvailable() const;
    virtual bool isUsingPrivilegeSeparation() const;

    VuriStringConverter* getStringConverter() const { return _converter.get(); }
    // The caller owns the converter; the intercepter holds none afterwards.
    VuriStringConverter* takeStringConverter() { return _converter.release(); }
    ZyrpSessionProperties* getSessionProperties() const { return _sessionPropertiesPtr; }
    ZyrpSessionHandler* getSessionHandler() const { return _sessionHandlerPtr; }
    void setPauseRequiredOutOfOperation(bool on);
    void queryTransportEndPointDescription(std::string& proto, std::string& local, std::string& foreign) const;
    void queryLoginUsernameDescription(std::string& text) const;

    // The vocabulary: exact names, case included. Anything outside it throws
    // SefoIllegalArgumentException.
    static uint16_t toCodePageOnTransport(const std::string& name);
    static const std::string& toCodePageOnPresentation(uint16_t code);
    static uint8_t toMessageDigestAlgorithmOnTransport(const std::string& name);
    static const std::string& toMessageDigestAlgorithmOnPresentation(uint8_t id);
    static uint8_t toDeflateAlgorithmOnTransport();
    static bool isDeflateAlgorithmOnPresentation(uint8_t algorithm);
    // Levels -1 (the library default) and 0 to 9.
    static uint16_t toDeflateLevelOnTransport(int16_t level);
    static int16_t toDeflateLevelOnPresentation(uint16_t flag);
    static uint8_t toCipherTransformationOnTransport(const std::string& name);

protected:
    // Each operation offers an older server a lower version through this
    // hook; the base keeps the version.
    virtual void _onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties,
                                                                   ZyrpMessage* message);
    // Decides agent and elliptic-curve authentication and lowers the HELLO's
    // version to the lowest that offers every feature outside unsupported.
    void _onNextMessageAfterWelcomeOverrideProtocolVersion(ZyrpSessionProperties& properties, ZyrpMessage* message,
                                                           const std::set<int32_t>& unsupported, const char* name);
    // Adds the feature when the version lacks it (or, with the flag, when it
    // came with a newer branch); true when it was added.
    static bool _addFeatureUnsupported(std::set<int32_t>& features, int32_t feature, uint8_t version,
                                       bool orIntroducedInNewerBranch);
    static void _addFeature(std::set<int32_t>& features, int32_t feature) { features.insert(feature); }
    // User-name protection and application isolation are given up against a
    // peer that lacks them only when allowed, and then with a warning naming
    // what (otherwise the HELLO keeps a version that needs the feature).
    static void _giveUpProtection(std::set<int32_t>& features, int32_t feature, uint8_t peer, bool allowed,
                                  const char* what);
    // Bonding of connections by the degree asked for: 1 turns it off in the
    // session and the HELLO, a degree below 1 gives it up quietly against a
    // peer without it, and a degree of 2 or more against such a peer prints
    // and logs refusal and goes on.
    static void _giveUpBonding(ZyrpSessionProperties& properties, ZyrpMessage* message, uint8_t peer, int32_t degree,
                               std::set<int32_t>& features, const char* refusal);

    void _setApplicationType(uint8_t type) { _applicationType = type; }
    ZyrpSessionProperties& _sessionProperties() const;
    ZyrpSessionHandler& _sessionHandler() const;
    ZyrpSessionHandler* _getSessionHandler() const { return _sessionHandlerPtr; }
    bool _hasSessionOptions(uint32_t mask) const;
    void _setSessionOptions(uint32_t mask);
    void _clearSessionOptions(uint32_t mask);
    // Once only: a second call throws SefoIllegalStateException.
    void _setOperationHandler(VuriSessionOperationHandler* handler);
    VuriSessionOperationHandler* _getOperationHandler() const { return _operationHandler; }
    void _setStringConverterToOperationHandler();
    void _setStringConverterToHandler();
    void _loadStringConverter(uint16_t encoding);

    void _onNextMessageAfterWelcome(ZyrpSessionProperties& properties, ZyrpMessage* message);
    void _onNextMessageAfterHello(ZyrpSessionProperties& properties, ZyrpMessage* message);
    void _onNotifiedAfterWelcome(ZyrpSessionProperties* properties, ZyrpMessage* message);
    void _onNotifiedAfterHello(ZyrpSessionProperties* properties, ZyrpMessage* message);
    void _onNotifiedAfterResponse(ZyrpSessionProperties& properties, ZyrpMessage* message);
    void _onNextMessageAfterWelcomeSetupApplicationAttributes(ZyrpSessionProperties& properties, ZyrpMessage* message);
    void _onNextMessageAfterWelcomeSetupEnvironmentModifiers(ZyrpSessionProperties& properties, ZyrpMessage* message);
    void _onNextMessageAfterHelloSetupApplicationAttributes(ZyrpSessionProperties& properties, ZyrpMessage* message);
    void _onNotifiedAfterHelloLoadApplicationAttributes(ZyrpSessionProperties& properties, ZyrpMessage* message);
    void _onNotifiedAfterHelloLoadEnvironmentModifiers(ZyrpSessionProperties& properties, ZyrpMessage* message);
    void _onNotifiedAfterResponseLoadApplicationAttributes(ZyrpSessionProperties& properties, ZyrpMessage* message);

private:
    // The attributes of the session written into a HELLO or a RESPONSE,
    // and the peer's read back; the tags name the log lines.
    void _writeApplicationAttributes(ZyrpSessionProperties& properties,
                                     _zyr::proto::msg::ZyrpApplicationAttributeMembers& message, const char* tag);
    void _readApplicationAttributes(ZyrpSessionProperties& properties,
                                    _zyr::proto::msg::ZyrpApplicationAttributeMembers& message);
    const VuriStringConverter& _checkConverter() const;
    const _zyr::node::ZyrnInitiatorProperties& _checkInitiator() const;

    std::unique_ptr<VuriStringConverter> _converter;
    uint8_t _applicationType = 0;
    std::string _hostEncoding;
    std::unique_ptr<_zyr::node::ZyrnInitiatorProperties> _initiator;
    std::unique_ptr<_zyr::node::ZyrnResponderProperties> _responder;
    ZyrpSessionProperties* _sessionPropertiesPtr = nullptr;
    ZyrpSessionHandler* _sessionHandlerPtr = nullptr;
    VuriSessionOperationHandler* _operationHandler = nullptr;
    AuthenticationListener* _authenticationListener = nullptr;
};

}  // namespace _zyr::driver::_session
