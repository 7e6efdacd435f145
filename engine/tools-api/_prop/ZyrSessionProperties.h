#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/tools-api/_prop/ZyrEnvironmentVariableModifierProperty.h"

#include "engine/tools-api/_prop/ZyrPropertyMacros.h"

namespace zyr::_prop {

// The plain session settings: type, field, getter, setter, default. None is
// checked. Certificate checks are strict by default: relaxing one is the
// caller's choice, and the terminal warns about it.
#define ZYR_SESSION_OPTIONS(OPT)                                                                                      \
    OPT(uint32_t, transportTimeout, getTransportTimeout, setTransportTimeout, 180)                                    \
    OPT(bool, requireServerCertSecurity, isRequireServerCertSecurity, setRequireServerCertSecurity, true)             \
    OPT(bool, rejectFallbackServerCertSecurity, isRejectFallbackServerCertSecurity,                                   \
        setRejectFallbackServerCertSecurity, true)                                                                    \
    OPT(bool, ocspRevocationEnabled, isOCSPRevocationEnabled, setOCSPRevocationEnabled, true)                         \
    OPT(bool, localPasswordAuthentication, isLocalPasswordAuthentication, setLocalPasswordAuthentication, true)       \
    OPT(bool, pamAuthentication, isPamAuthentication, setPamAuthentication, true)                                     \
    OPT(bool, winLogonUserAuthentication, isWinLogonUserAuthentication, setWinLogonUserAuthentication, true)          \
    OPT(bool, pubKeyAuthentication, isPubKeyAuthentication, setPubKeyAuthentication, true)                            \
    OPT(bool, pubKeyAuthenticationPrior, isPubKeyAuthenticationPrior, setPubKeyAuthenticationPrior, true)             \
    OPT(int32_t, numberOfPasswordPrompts, getNumberOfPasswordPrompts, setNumberOfPasswordPrompts, 3)                  \
    OPT(bool, compress, isCompress, setCompress, false)                                                               \
    OPT(bool, compressHeader, isCompressHeader, setCompressHeader, true)                                              \
    OPT(bool, compressContent, isCompressContent, setCompressContent, true)                                           \
    OPT(int32_t, compressLevel, getCompressLevel, setCompressLevel, -1)                                               \
    OPT(std::string, privateKeySearchDir, getPrivateKeySearchDir, setPrivateKeySearchDir, "")                         \
    OPT(std::string, privateKeyFileSelector, getPrivateKeyFileSelector, setPrivateKeyFileSelector, "")                \
    OPT(std::string, username, getUsername, setUsername, "")                                                          \
    OPT(bool, sshKeyAgent, getSshKeyAgent, setSshKeyAgent, true)                                                      \
    OPT(bool, privateKeyFileBoundSshKeyAgent, getPrivateKeyFileBoundSshKeyAgent, setPrivateKeyFileBoundSshKeyAgent,   \
        false)                                                                                                        \
    OPT(uint16_t, kelvPort, getKelvPort, setKelvPort, 65520)                                                          \
    OPT(std::string, kelvCongControl, getKelvCongControl, setKelvCongControl, "")                                     \
    OPT(int64_t, kelvSendingBufferSize, getKelvSendingBufferSize, setKelvSendingBufferSize, 104857600)                \
    OPT(int64_t, kelvReceivingBufferSize, getKelvReceivingBufferSize, setKelvReceivingBufferSize, 209715200)          \
    OPT(int32_t, kelvMss, getKelvMss, setKelvMss, -1)                                                                 \
    OPT(bool, kelvPaceControl, isKelvPaceControl, setKelvPaceControl, false)                                          \
    OPT(bool, webSocketNoSecure, isWebSocketNoSecure, setWebSocketNoSecure, false)                                    \
    OPT(bool, webSocketSecureIgnoreCertCNInvalid, isWebSocketSecureIgnoreCertCNInvalid,                               \
        setWebSocketSecureIgnoreCertCNInvalid, false)                                                                 \
    OPT(bool, webSocketSecureIgnoreCertDateAndTimeInvalid, isWebSocketSecureIgnoreCertDateAndTimeInvalid,             \
        setWebSocketSecureIgnoreCertDateAndTimeInvalid, false)                                                        \
    OPT(bool, webSocketSecureIgnoreUnknownCA, isWebSocketSecureIgnoreUnknownCA, setWebSocketSecureIgnoreUnknownCA,    \
        false)                                                                                                        \
    OPT(bool, webSocketSecureIgnoreRevocation, isWebSocketSecureIgnoreRevocation, setWebSocketSecureIgnoreRevocation, \
        false)                                                                                                        \
    OPT(std::string, webSocketSecureOptions, getWebSocketSecureOptions, setWebSocketSecureOptions, "")                \
    OPT(std::string, webSocketCipherSuites, getWebSocketCipherSuites, setWebSocketCipherSuites, "")                   \
    OPT(std::string, webSocketCipherList, getWebSocketCipherList, setWebSocketCipherList, "")                         \
    OPT(std::string, webSocketCAFilePath, getWebSocketCAFilePath, setWebSocketCAFilePath, "")                         \
    OPT(bool, webSocketProxyDirect, getWebSocketProxyDirect, setWebSocketProxyDirect, false)                          \
    OPT(std::string, webSocketProxy, getWebSocketProxy, setWebSocketProxy, "")                                        \
    OPT(std::string, webSocketProxyBypassList, getWebSocketProxyBypassList, setWebSocketProxyBypassList, "")          \
    OPT(bool, ignoreCertCNInvalid, isIgnoreCertCNInvalid, setIgnoreCertCNInvalid, false)                              \
    OPT(bool, ignoreCertDateAndTimeInvalid, isIgnoreCertDateAndTimeInvalid, setIgnoreCertDateAndTimeInvalid, false)   \
    OPT(bool, ignoreUnknownCA, isIgnoreUnknownCA, setIgnoreUnknownCA, false)                                          \
    OPT(bool, ignoreRevocation, isIgnoreRevocation, setIgnoreRevocation, false)                                       \
    OPT(bool, disableDataIntegrityChecking, isDisableDataIntegrityChecking, setDisableDataIntegrityChecking, false)   \
    OPT(bool, acceptDataIntegrityCheckingOnRejection, isAcceptDataIntegrityCheckingOnRejection,                       \
        setAcceptDataIntegrityCheckingOnRejection, true)                                                              \
    OPT(int32_t, multipleConnectionDegreeMaximum, getMultipleConnectionDegreeMaximum,                                 \
        setMultipleConnectionDegreeMaximum, -1)                                                                       \
    OPT(int64_t, bandwidthLimitationSend, getBandwidthLimitationSend, setBandwidthLimitationSend, 100000000000)       \
    OPT(int64_t, bandwidthLimitationRecv, getBandwidthLimitationRecv, setBandwidthLimitationRecv, 100000000000)       \
    OPT(int64_t, bandwidthLimitationSendConnection, getBandwidthLimitationSendConnection,                             \
        setBandwidthLimitationSendConnection, 100000000000)                                                           \
    OPT(int64_t, bandwidthLimitationRecvConnection, getBandwidthLimitationRecvConnection,                             \
        setBandwidthLimitationRecvConnection, 100000000000)                                                           \
    OPT(bool, noEarlierServerCompatibility, getNoEarlierServerCompatibility, setNoEarlierServerCompatibility, false)

// The settings only the command form exposes.
#define ZYR_SESSION_COMMAND_OPTIONS(OPT)                                                                              \
    OPT(uint64_t, kelvExtensionBufferSize, getKelvExtensionBufferSize, setKelvExtensionBufferSize, 0)                 \
    OPT(int64_t, kelvTargetThroughput, getKelvTargetThroughput, setKelvTargetThroughput, 0)                           \
    OPT(bool, disableRateControl, isDisableRateControl, setDisableRateControl, false)                                 \
    OPT(bool, disableInternalPerformanceProfiling, isDisableInternalPerformanceProfiling,                             \
        setDisableInternalPerformanceProfiling, false)                                                                \
    OPT(bool, outOfOrderHeaderMessaging, isOutOfOrderHeaderMessaging, setOutOfOrderHeaderMessaging, false)            \
    OPT(bool, waitForSecondaryChannelsStarted, isWaitForSecondaryChannelsStarted, setWaitForSecondaryChannelsStarted, \
        false)                                                                                                        \
    OPT(bool, skipChunkSupplier, isSkipChunkSupplier, setSkipChunkSupplier, false)

// The store of the connection settings: every value with its default, the
// checks of the coded values and the lists. Copies are deep. The passphrase
// has this store as its one owner: it is wiped whenever it is replaced or
// the store goes.
class ZyrSessionProperties {
public:
    static constexpr const char* CLAZZ_ = "zyr::_prop::ZyrSessionProperties";

    ZyrSessionProperties();
    ZyrSessionProperties(const ZyrSessionProperties& other);
    ZyrSessionProperties& operator=(const ZyrSessionProperties& other);
    virtual ~ZyrSessionProperties();

    void setHost(const std::string& host, uint16_t port) {
        _host = host;
        _port = port;
    }
    const std::string& getHost() const { return _host; }
    uint16_t getPort() const { return _port; }

    // 1 UTF-8, 2 UTF-16, 3 UTF-32, 4 US-ASCII.
    void addTransportCharacterEncoding(int32_t code);
    uint64_t getNumberOfTransportCharacterEncodings() const { return _encodings.size(); }
    int32_t getTransportCharacterEncoding(uint64_t index) const;
    void clearTransportCharacterEncodings() { _encodings.clear(); }
    // Digest ids 0 to 12.
    void addDigestMethod(int32_t id);
    uint64_t getNumberOfDigestMethods() const { return _digests.size(); }
    int32_t getDigestMethod(uint64_t index) const;
    bool removeDigestMethod(int32_t id);
    void clearDigestMethods() { _digests.clear(); }
    // Crypt ids 0 to 21.
    void addCryptMethod(int32_t id);
    uint64_t getNumberOfCryptMethods() const { return _crypts.size(); }
    int32_t getCryptMethod(uint64_t index) const;
    void clearCryptMethods() { _crypts.clear(); }

    // 0 accept and record an unknown server key, 1 reject it, 2 ask.
    int32_t getStrictHostKeyChecking() const { return _strictHostKeyChecking; }
    void setStrictHostKeyChecking(int32_t value);
    // 1 TCP, 2 Kelv, 3 WebSocket.
    int32_t getTransportProtocol() const { return _transportProtocol; }
    void setTransportProtocol(int32_t value);

    const std::string& getPassphrase() const { return _passphrase; }
    void setPassphrase(const std::string& value);

    // An exactly equal path is not added twice.
    void addPrivateKeyFile(const std::string& path);
    bool hasPrivateKeyFiles() const { return !_privateKeyFiles.empty(); }
    void resetPrivateKeyFileIterator() const { _keyCursor = 0; }
    bool hasNextPrivateKeyFile() const { return _keyCursor < _privateKeyFiles.size(); }
    // SefoIllegalStateException at the end.
    std::string nextPrivateKeyfile() const;

    void addEnvironmentVariableModifier(uint8_t command, bool overwrite, const std::string& name,
                                        const std::string& value);
    bool hasEnvironmentVariableModifiers() const { return !_modifiers.empty(); }
    void resetEnvironmentVariableModifierIterator() const { _modifierCursor = 0; }
    bool hasNextEnvironmentVariableModifier() const { return _modifierCursor < _modifiers.size(); }
    // SefoIllegalStateException at the end.
    void nextEnvironmentVariableModifier(uint8_t& command, bool& overwrite, std::string& name,
                                         std::string& value) const;

    ZYR_SESSION_OPTIONS(ZYR_PROP_ACCESSORS)
    ZYR_SESSION_COMMAND_OPTIONS(ZYR_PROP_ACCESSORS)

private:
    void _wipePassphrase();

    std::string _host;
    uint16_t _port = 0;
    std::vector<int32_t> _encodings{1};
    std::vector<int32_t> _digests{1, 2};
    std::vector<int32_t> _crypts{1, 2};
    int32_t _strictHostKeyChecking = 2;
    int32_t _transportProtocol = 1;
    std::string _passphrase;
    std::vector<std::string> _privateKeyFiles;
    mutable size_t _keyCursor = 0;
    std::vector<ZyrEnvironmentVariableModifierProperty> _modifiers;
    mutable size_t _modifierCursor = 0;
    ZYR_SESSION_OPTIONS(ZYR_PROP_FIELD)
    ZYR_SESSION_COMMAND_OPTIONS(ZYR_PROP_FIELD)
};

}  // namespace zyr::_prop
