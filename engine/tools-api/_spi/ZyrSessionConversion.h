#pragma once
// The conversion of a connection's public settings into a session's node
// settings, shared by the terminal and the command form (both offer the
// same accessors): the coded transport, encodings, digests and ciphers
// become the node's names, refused with SefoIllegalArgumentException naming
// clazz when a value is unknown; every other value passes unchanged. A
// relaxed security setting is passed on as asked, with a warning.
#include <cstdint>
#include <string>

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/tools-api/_spi/ZyrSpiUtility.h"

namespace zyr::_spi::conversion {

const std::string& transportOf(int32_t protocol, const char* clazz);
const std::string& encodingOf(int32_t code, const char* clazz);
// The id's name through name, refused with message and the mapping's
// failure as its cause.
std::string nameOf(int32_t id, std::string (*name)(int32_t), const char* message, const char* clazz);
void warnRelaxed(bool relaxed, const char* clazz, const char* what);

template <class Source>
void warnOfRelaxedChecks(const Source& p, const char* clazz) {
    warnRelaxed(p.isIgnoreCertCNInvalid(), clazz, "a server certificate that names another host is accepted");
    warnRelaxed(p.isIgnoreCertDateAndTimeInvalid(), clazz,
                "an expired or not yet valid server certificate is accepted");
    warnRelaxed(p.isIgnoreUnknownCA(), clazz, "a server certificate of an unknown authority is accepted");
    warnRelaxed(p.isIgnoreRevocation(), clazz, "a revoked server certificate is accepted");
    warnRelaxed(!p.isRequireServerCertSecurity(), clazz, "certificate-based security of the server is not required");
    warnRelaxed(!p.isRejectFallbackServerCertSecurity(), clazz,
                "falling back from certificate-based security is allowed");
    warnRelaxed(p.getStrictHostKeyChecking() == 0, clazz, "an unknown server key is accepted and recorded unasked");
    warnRelaxed(p.isDisableDataIntegrityChecking(), clazz, "data-integrity checking of the session is switched off");
    if (p.getTransportProtocol() == 3 && !p.isWebSocketNoSecure()) {
        warnRelaxed(p.isWebSocketSecureIgnoreCertCNInvalid(), clazz,
                    "a TLS certificate that names another host is accepted");
        warnRelaxed(p.isWebSocketSecureIgnoreCertDateAndTimeInvalid(), clazz,
                    "an expired or not yet valid TLS certificate is accepted");
        warnRelaxed(p.isWebSocketSecureIgnoreUnknownCA(), clazz,
                    "a TLS certificate of an unknown authority is accepted");
        warnRelaxed(p.isWebSocketSecureIgnoreRevocation(), clazz, "a revoked TLS certificate is accepted");
    }
}

// The four bandwidth limits of a connection, the session's and each
// connection's in both directions, as they are set.
template <class Source>
void setupBandwidthLimits(const Source& p, _zyr::node::ZyrnProperties& n) {
    n.setBandwidthLimitationSend(p.getBandwidthLimitationSend());
    n.setBandwidthLimitationRecv(p.getBandwidthLimitationRecv());
    n.setBandwidthLimitationSendConnection(p.getBandwidthLimitationSendConnection());
    n.setBandwidthLimitationRecvConnection(p.getBandwidthLimitationRecvConnection());
}

// The environment-variable modifiers in the order given, duplicates
// included.
template <class Source>
void setupEnvironmentVariableModifiers(const Source& p, _zyr::node::ZyrnInitiatorProperties& n) {
    p.resetEnvironmentVariableModifierIterator();
    while (p.hasNextEnvironmentVariableModifier()) {
        uint8_t command = 0;
        bool overwrite = false;
        std::string name;
        std::string value;
        p.nextEnvironmentVariableModifier(command, overwrite, name, value);
        n.addEnvironmentVariableModifier(command, overwrite, name, value);
    }
}

// Host and port, then every connection setting both forms share, in the
// order the node reads them (the environment-variable modifiers only with
// environment); warns of each relaxed check.
template <class Source>
void setupConnection(const Source& p, _zyr::node::ZyrnInitiatorProperties& n, const char* clazz,
                     bool environment = true) {
    n.setHost(p.getHost());
    n.setPort(p.getPort());
    n.setTransportProto(transportOf(p.getTransportProtocol(), clazz));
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
        n.addCharacterTransferEncoding(encodingOf(p.getTransportCharacterEncoding(i), clazz));
    for (uint64_t i = 0; i < p.getNumberOfDigestMethods(); ++i)
        n.addDigestMethod(
            nameOf(p.getDigestMethod(i), &ZyrSpiUtility::toDigestMethod, "Unknown digest method.", clazz));
    for (uint64_t i = 0; i < p.getNumberOfCryptMethods(); ++i)
        n.addCryptMethod(nameOf(p.getCryptMethod(i), &ZyrSpiUtility::toCryptMethod, "Unknown crypt method.", clazz));
    n.setTransportTimeout(p.getTransportTimeout());
    n.setOCSPRevocationEnabled(p.isOCSPRevocationEnabled());
    n.setLocalPasswordAuthentication(p.isLocalPasswordAuthentication());
    n.setPamAuthentication(p.isPamAuthentication());
    n.setPubKeyAuthentication(p.isPubKeyAuthentication());
    n.setWinLogonUserAuthentication(p.isWinLogonUserAuthentication());
    n.setPubKeyAuthenticationPrior(p.isPubKeyAuthenticationPrior());
    n.setNumberOfPasswordPrompts(p.getNumberOfPasswordPrompts());
    if (environment) setupEnvironmentVariableModifiers(p, n);
    setupBandwidthLimits(p, n);
    // Without earlier-server compatibility, no security feature is given up
    // for an older server.
    n.setNoEarlierServerCompatibility(p.getNoEarlierServerCompatibility());
    warnOfRelaxedChecks(p, clazz);
}

}  // namespace zyr::_spi::conversion

namespace zyr::command {
class ZyrCommandProperties;
}

namespace zyr::_spi::conversion {

// The whole session of a command into an operation's node settings: the
// connection, the command's tuning (the Kelv target throughput and the
// rate-control and profiling switches only with tuning), the common
// operation settings, the application name and statistics settings (the
// environment-variable modifiers only with environment). The
// record context adds its own when the operation is prepared.
void setupCommand(const command::ZyrCommandProperties& p, _zyr::node::ZyrnInitiatorProperties& n, const char* clazz,
                  bool tuning, bool environment = true);

}  // namespace zyr::_spi::conversion
