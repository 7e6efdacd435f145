// The conversion of a terminal's public settings into its endpoint's node
// settings: the coded transport, encodings, digests and ciphers become the
// node's names, every other value passes unchanged. A relaxed security
// setting is passed on as asked, with a warning.
#include "engine/operations/VuriStringConverter.h"
#include "engine/protocol/security/ZyrpProtocolVersionUtility.h"
#include "engine/tools-api/ZyrTerminalConnectProperties.h"
#include "engine/tools-api/ZyrTerminalProperties.h"
#include "engine/tools-api/_spi/ZyrSpiUtility.h"
#include "engine/tools-api/_spi/ZyrTerminalSpiImpl.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace zyr::_spi {

namespace {

using _zyr::node::ZyrnInitiatorProperties;
using terminal::ZyrTerminalConnectProperties;
using CLAZZ = ZyrTerminalSpiImpl;

[[noreturn]] void refuse(int32_t line, const char* message, const sefo::_rt::SefoException* cause = nullptr) {
    if (cause != nullptr) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ::CLAZZ_, line, message, cause);
    throw sefo::_rt::SefoIllegalArgumentException(CLAZZ::CLAZZ_, line, message);
}

const std::string& transportOf(int32_t protocol) {
    switch (protocol) {
        case 1:
            return ZyrnInitiatorProperties::TRANSPORT_SOCK_;
        case 2:
            return ZyrnInitiatorProperties::TRANSPORT_KELV_;
        case 3:
            return ZyrnInitiatorProperties::TRANSPORT_WS_;
        default:
            refuse(__LINE__, "Unknown transport protocol.");
    }
}

const std::string& encodingOf(int32_t code) {
    using C = _zyr::driver::VuriStringConverter;
    switch (code) {
        case 1:
            return C::UTF8_;
        case 2:
            return C::UTF16_;
        case 3:
            return C::UTF32_;
        case 4:
            return C::US_ASCII_;
        default:
            refuse(__LINE__, "Unknown transport character encoding.");
    }
}

// Each of count ids, read by get, through name; a refusal with message and
// the mapping's failure as its cause.
template <class Get, class Add>
void convertList(uint64_t count, Get get, std::string (*name)(int32_t), const char* message, Add add) {
    for (uint64_t i = 0; i < count; ++i) {
        try {
            add(name(get(i)));
        } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
            refuse(__LINE__, message, &e);
        }
    }
}

void warnRelaxed(bool relaxed, const char* what) {
    if (relaxed) _SEFOLogWarn(CLAZZ::CLAZZ_, 0, __LINE__, "Security is relaxed: %s.", what);
}

void warnOfRelaxedChecks(const ZyrTerminalConnectProperties& p) {
    warnRelaxed(p.isIgnoreCertCNInvalid(), "a server certificate that names another host is accepted");
    warnRelaxed(p.isIgnoreCertDateAndTimeInvalid(), "an expired or not yet valid server certificate is accepted");
    warnRelaxed(p.isIgnoreUnknownCA(), "a server certificate of an unknown authority is accepted");
    warnRelaxed(p.isIgnoreRevocation(), "a revoked server certificate is accepted");
    warnRelaxed(!p.isRequireServerCertSecurity(), "certificate-based security of the server is not required");
    warnRelaxed(!p.isRejectFallbackServerCertSecurity(), "falling back from certificate-based security is allowed");
    warnRelaxed(p.getStrictHostKeyChecking() == 0, "an unknown server key is accepted and recorded unasked");
    warnRelaxed(p.isDisableDataIntegrityChecking(), "data-integrity checking of the session is switched off");
    if (p.getTransportProtocol() == 3 && !p.isWebSocketNoSecure()) {
        warnRelaxed(p.isWebSocketSecureIgnoreCertCNInvalid(), "a TLS certificate that names another host is accepted");
        warnRelaxed(p.isWebSocketSecureIgnoreCertDateAndTimeInvalid(),
                    "an expired or not yet valid TLS certificate is accepted");
        warnRelaxed(p.isWebSocketSecureIgnoreUnknownCA(), "a TLS certificate of an unknown authority is accepted");
        warnRelaxed(p.isWebSocketSecureIgnoreRevocation(), "a revoked TLS certificate is accepted");
    }
}

}  // namespace

void ZyrTerminalSpiImpl::_setup(const terminal::ZyrTerminalProperties& t, const ZyrTerminalConnectProperties& p) {
    ZyrnInitiatorProperties& n = _properties;
    n.setStatisticsLogPath(t.getStatisticsLogPath());
    n.setStatisticsLogApplication(t.isStatisticsLogApplication());
    n.setStatisticsLogTransport(t.isStatisticsLogTransport());
    n.setOutputLogging(t.isOutputLogging());
    n.setApplicationName(t.getApplicationName());

    n.setHost(p.getHost());
    n.setPort(p.getPort());
    n.setTransportProto(transportOf(p.getTransportProtocol()));
    n.setCompress(p.isCompress());
    n.setCompressHeader(p.isCompressHeader());
    n.setCompressContent(p.isCompressContent());
    n.setCompressLevel(p.getCompressLevel());
    n.setPrivateKeySearchDir(p.getPrivateKeySearchDir());
    p.resetPrivateKeyFileIterator();
    while (p.hasNextPrivateKeyFile()) n.addPrivateKeyFile(p.nextPrivateKeyfile());
    n.setPrivateKeyFileSelector(p.getPrivateKeyFileSelector());
    n.setUsername(p.getUsername());
    n.setPassphrase(p.getPassphrase());
    n.setSshKeyAgent(p.getSshKeyAgent());
    n.setPrivateKeyFileBoundSshKeyAgent(p.getPrivateKeyFileBoundSshKeyAgent());
    n.setKelvPort(p.getKelvPort());
    n.setKelvCongControl(p.getKelvCongControl());
    n.setKelvSendingBufferSize(p.getKelvSendingBufferSize());
    n.setKelvReceivingBufferSize(p.getKelvReceivingBufferSize());
    n.setKelvMss(p.getKelvMss());
    n.setKelvPaceControl(p.isKelvPaceControl());
    n.setWebSocketNoSecure(p.isWebSocketNoSecure());
    n.setWebSocketSecureIgnoreCertCNInvalid(p.isWebSocketSecureIgnoreCertCNInvalid());
    n.setWebSocketSecureIgnoreCertDateAndTimeInvalid(p.isWebSocketSecureIgnoreCertDateAndTimeInvalid());
    n.setWebSocketSecureIgnoreUnknownCA(p.isWebSocketSecureIgnoreUnknownCA());
    n.setWebSocketSecureIgnoreRevocation(p.isWebSocketSecureIgnoreRevocation());
    n.setWebSocketSecureOptions(p.getWebSocketSecureOptions());
    n.setWebSocketCipherSuites(p.getWebSocketCipherSuites());
    n.setWebSocketCipherList(p.getWebSocketCipherList());
    n.setWebSocketCAFilePath(p.getWebSocketCAFilePath());
    n.setWebSocketProxyDirect(p.getWebSocketProxyDirect());
    n.setWebSocketProxy(p.getWebSocketProxy());
    n.setWebSocketProxyBypassList(p.getWebSocketProxyBypassList());
    n.setRequireServerCertSecurity(p.isRequireServerCertSecurity());
    n.setRejectFallbackServerCertSecurity(p.isRejectFallbackServerCertSecurity());
    n.setIgnoreCertCNInvalid(p.isIgnoreCertCNInvalid());
    n.setIgnoreCertDateAndTimeInvalid(p.isIgnoreCertDateAndTimeInvalid());
    n.setIgnoreUnknownCA(p.isIgnoreUnknownCA());
    n.setIgnoreRevocation(p.isIgnoreRevocation());
    n.setDisableDataIntegrityChecking(p.isDisableDataIntegrityChecking());
    n.setAcceptDataIntegrityCheckingOnRejection(p.isAcceptDataIntegrityCheckingOnRejection());
    n.setStrictHostKeyChecking(p.getStrictHostKeyChecking());
    for (uint64_t i = 0; i < p.getNumberOfTransportCharacterEncodings(); ++i)
        n.addCharacterTransferEncoding(encodingOf(p.getTransportCharacterEncoding(i)));
    convertList(
        p.getNumberOfDigestMethods(), [&](uint64_t i) { return p.getDigestMethod(i); }, &ZyrSpiUtility::toDigestMethod,
        "Unknown digest method.", [&](const std::string& name) { n.addDigestMethod(name); });
    convertList(
        p.getNumberOfCryptMethods(), [&](uint64_t i) { return p.getCryptMethod(i); }, &ZyrSpiUtility::toCryptMethod,
        "Unknown crypt method.", [&](const std::string& name) { n.addCryptMethod(name); });
    n.setTransportTimeout(p.getTransportTimeout());
    n.setOCSPRevocationEnabled(p.isOCSPRevocationEnabled());
    n.setLocalPasswordAuthentication(p.isLocalPasswordAuthentication());
    n.setPamAuthentication(p.isPamAuthentication());
    n.setPubKeyAuthentication(p.isPubKeyAuthentication());
    n.setWinLogonUserAuthentication(p.isWinLogonUserAuthentication());
    n.setPubKeyAuthenticationPrior(p.isPubKeyAuthenticationPrior());
    n.setNumberOfPasswordPrompts(p.getNumberOfPasswordPrompts());
    p.resetEnvironmentVariableModifierIterator();
    while (p.hasNextEnvironmentVariableModifier()) {
        uint8_t command = 0;
        bool overwrite = false;
        std::string name;
        std::string value;
        p.nextEnvironmentVariableModifier(command, overwrite, name, value);
        n.addEnvironmentVariableModifier(command, overwrite, name, value);
    }
    n.setBandwidthLimitationSend(p.getBandwidthLimitationSend());
    n.setBandwidthLimitationRecv(p.getBandwidthLimitationRecv());
    n.setBandwidthLimitationSendConnection(p.getBandwidthLimitationSendConnection());
    n.setBandwidthLimitationRecvConnection(p.getBandwidthLimitationRecvConnection());
    n.setMultipleConnectionDegreeMaximum(p.getMultipleConnectionDegreeMaximum());
    // The lowest server a terminal accepts: without earlier-server
    // compatibility, no security feature is given up for an older server.
    n.setNoEarlierServerCompatibility(p.getNoEarlierServerCompatibility());
    using Features = _zyr::proto::ZyrpProtocolVersionUtility;
    for (int32_t feature : {Features::FEATURE_SYMLINK_KEEP_TARGET_RELATIVE_, Features::FEATURE_CP_DEREF_SRC_,
                            Features::FEATURE_TRANSFER_NO_DEAD_SYMLINK_})
        _properties.addFeaturesToCompromise(feature);
    warnOfRelaxedChecks(p);
    _terminalProperties.reset(t.createClone());
    // The endpoint's settings are the passphrase's one owner here: the copy
    // handed to the operations has none.
    _connectProperties.reset(p.createClone());
    _connectProperties->setPassphrase(std::string());
}

}  // namespace zyr::_spi
