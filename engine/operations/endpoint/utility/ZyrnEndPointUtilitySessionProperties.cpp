// The session properties that an initiator property set asks for.
#include <memory>
#include <new>
#include <string>

#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/operations/endpoint/ZyrnHandlers.h"
#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::node {

using _zyr::driver::_session::VuriSessionNegotiationIntercepter;
using _zyr::proto::ZyrpSessionProperties;

namespace {

const char* const CLAZZ = "_zyr::node::ZyrnEndPointUtility";

// The settings a connection of the session uses, secondary channels too.
void loadConnectionSettings(ZyrpSessionProperties& s, const ZyrnInitiatorProperties& p) {
    s.setConnectionPort(p.getPort());
    s.setConnectionTimeout(p.getTransportTimeout());
    s.setConnectionKelvPort(p.getKelvPort());
    s.setConnectionKelvCongControl(p.getKelvCongControl());
    s.setConnectionKelvSendingBufferSize(static_cast<uint64_t>(p.getKelvSendingBufferSize()));
    s.setConnectionKelvReceivingBufferSize(static_cast<uint64_t>(p.getKelvReceivingBufferSize()));
    s.setConnectionKelvMss(static_cast<uint32_t>(p.getKelvMss()));
    s.setConnectionKelvExtensionBufferSize(p.getKelvExtensionBufferSize());
    s.setConnectionKelvPaceControl(p.isKelvPaceControl());
    s.setConnectionKelvTargetThroughput(p.getKelvTargetThroughput());
    s.setTcpCongestionControl(p.getTcpCongControl());
    s.setTcpSocketSendBuffer(p.getTcpSocketSendBuffer());
    s.setWebSocketNoSecure(p.isWebSocketNoSecure());
    s.setWebSocketSecureIgnoreCertCNInvalid(p.isWebSocketSecureIgnoreCertCNInvalid());
    s.setWebSocketSecureIgnoreCertDateAndTimeInvalid(p.isWebSocketSecureIgnoreCertDateAndTimeInvalid());
    s.setWebSocketSecureIgnoreUnknownCA(p.isWebSocketSecureIgnoreUnknownCA());
    s.setWebSocketSecureIgnoreRevocation(p.isWebSocketSecureIgnoreRevocation());
    s.setWebSocketSecureOptions(p.getWebSocketSecureOptions());
    s.setWebSocketCipherSuites(p.getWebSocketCipherSuites());
    s.setWebSocketCipherList(p.getWebSocketCipherList());
    s.setWebSocketCAFilePath(p.getWebSocketCAFilePath());
    s.setWebSocketProxyDirect(p.isWebSocketProxyDirect());
    s.setWebSocketProxy(p.getWebSocketProxy());
    s.setWebSocketProxyBypassList(p.getWebSocketProxyBypassList());
    s.setMultipleConnectionDegreeMaximum(static_cast<uint32_t>(p.getMultipleConnectionDegreeMaximum()));
    s.setOutOfOrderHeaderMessaging(p.isOutOfOrderHeaderMessaging());
    s.setWaitForSecondaryChannelsStarted(p.isWaitForSecondaryChannelsStarted());
    s.setSecondaryChannelConcurrentStartInterval(p.getSecondaryChannelConcurrentStartInterval());
}

void loadSwitches(ZyrpSessionProperties& s, const ZyrnInitiatorProperties& p) {
    s.setBufferSizeToNotify(p.getBufferSize());
    s.setRecordApplicationStatisticsSecurityEx(p.isStatisticsLogApplicationSecurityEx());
    s.setRequireServerCertSecurity(p.isRequireServerCertSecurity());
    s.setRejectFallbackServerCertSecurity(p.isRejectFallbackServerCertSecurity());
    s.setIgnoreCertCNInvalid(p.isIgnoreCertCNInvalid());
    s.setIgnoreCertDateAndTimeInvalid(p.isIgnoreCertDateAndTimeInvalid());
    s.setIgnoreUnknownCA(p.isIgnoreUnknownCA());
    s.setIgnoreRevocation(p.isIgnoreRevocation());
    s.setOCSPRevocationEnabled(p.isOCSPRevocationEnabled());
    s.setStrictHostKeyChecking(p.getStrictHostKeyChecking());
    s.setLocalPasswordAuthentication(p.isLocalPasswordAuthentication());
    s.setPamAuthentication(p.isPamAuthentication());
    s.setWinLogonUserAuthentication(p.isWinLogonUserAuthentication());
    s.setPubKeyAuthentication(p.isPubKeyAuthentication());
    s.setPubKeyAuthenticationPrior(p.isPubKeyAuthenticationPrior());
    s.setNumberOfPasswordPrompts(p.getNumberOfPasswordPrompts());
}

// The offers, each name mapped to its wire code; an unknown name throws
// SefoIllegalArgumentException.
void loadOffers(ZyrpSessionProperties& s, const ZyrnInitiatorProperties& p) {
    for (uint32_t i = 0; i < p.getNumberOfCharacterTransferEncodings(); ++i) {
        s.addCharacterTransferEncoding(
            VuriSessionNegotiationIntercepter::toCodePageOnTransport(p.getCharacterTransferEncoding(i)));
    }
    for (uint32_t i = 0; i < p.getNumberOfDigestMethod(); ++i) {
        s.addMessageDigestAlgorithm(
            VuriSessionNegotiationIntercepter::toMessageDigestAlgorithmOnTransport(p.getDigestMethod(i)));
    }
    if (p.isCompress()) {
        s.setCompressorAlgorithmToNotify(VuriSessionNegotiationIntercepter::toDeflateAlgorithmOnTransport());
        s.addCompressorLevelToNotify(
            VuriSessionNegotiationIntercepter::toDeflateLevelOnTransport(static_cast<int16_t>(p.getCompressLevel())));
        if (p.isCompressHeader()) s.addCompressorFlagsToNotify(0x80);
        if (p.isCompressContent()) s.addCompressorFlagsToNotify(0x40);
    }
    for (uint32_t i = 0; i < p.getNumberOfCryptMethod(); ++i) {
        s.addBlockCipherTransformation(
            VuriSessionNegotiationIntercepter::toCipherTransformationOnTransport(p.getCryptMethod(i)));
        if (i != 0) continue;
        s.setBlockCipherFlagsToNotify(0xC0);
        if (p.isDisableDataIntegrityChecking()) s.setBlockCipherFlagsExtensionToNotify(0x80);
        s.setAcceptDataIntegrityCheckingOnRejection(p.isAcceptDataIntegrityCheckingOnRejection());
    }
}

}  // namespace

ZyrpSessionProperties* ZyrnEndPointUtility::createSessionProperties(uint8_t operationType, bool /*isInitiator*/,
                                                                    ZyrnInitiatorProperties& properties,
                                                                    ZyrnHandlers* handlers) {
    std::unique_ptr<ZyrpSessionProperties> session(ZyrpSessionProperties::createInstance(
        operationType, handlers != nullptr ? handlers->getUsernameInputEventHandler() : nullptr,
        handlers != nullptr ? handlers->getPassphraseInputEventHandler() : nullptr));
    loadConnectionSettings(*session, properties);
    loadApplicationAttributes(*session, properties);
    loadEnvironmentVariableModifiers(*session, properties);
    loadSwitches(*session, properties);
    try {
        loadOffers(*session, properties);
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        throw ZyrnException(CLAZZ, __LINE__, &e);
    }
    return session.release();
}

void ZyrnEndPointUtility::loadEnvironmentVariableModifiers(ZyrpSessionProperties& session,
                                                           ZyrnInitiatorProperties& properties) {
    auto& modifiers = session.getEnvironmentVariableModifierSet();
    modifiers.init(false);
    properties.resetEnvironmentVariableModifierIterator();
    uint8_t command = 0;
    bool overwrite = false;
    std::string name;
    std::string value;
    while (properties.hasNextEnvironmentVariableModifier()) {
        properties.nextEnvironmentVariableModifier(command, overwrite, name, value);
        modifiers.add(command, overwrite, name, value, 0);
    }
    modifiers.fix();
}

void ZyrnEndPointUtility::loadApplicationAttributes(ZyrpSessionProperties& session, const ZyrnProperties& properties) {
    if (!properties.getApplicationName().empty()) {
        session.getApplicationAttributes().setApplicationName(properties.getApplicationName());
    }
}

}  // namespace _zyr::node
