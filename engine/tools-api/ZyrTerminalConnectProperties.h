#pragma once

#include "engine/tools-api/_prop/ZyrSessionProperties.h"

namespace zyr::terminal {

// Everything about the connection of a terminal to one server: host and
// port, transport, the encodings, digests and ciphers offered, credentials
// and keys, Kelv and WebSocket options, certificate checks, bandwidth and
// environment changes. Every accessor is its store's, which checks the
// coded values.
class ZyrTerminalConnectProperties : private _prop::ZyrSessionProperties {
public:
    ZyrTerminalConnectProperties() = default;
    ~ZyrTerminalConnectProperties() override = default;

    // New heap objects owned by the caller; a clone is a deep copy.
    static ZyrTerminalConnectProperties* createInstance();
    virtual ZyrTerminalConnectProperties* createClone() const;

    using ZyrSessionProperties::addCryptMethod;
    using ZyrSessionProperties::addDigestMethod;
    using ZyrSessionProperties::addEnvironmentVariableModifier;
    using ZyrSessionProperties::addPrivateKeyFile;
    using ZyrSessionProperties::addTransportCharacterEncoding;
    using ZyrSessionProperties::clearCryptMethods;
    using ZyrSessionProperties::clearDigestMethods;
    using ZyrSessionProperties::clearTransportCharacterEncodings;
    using ZyrSessionProperties::getBandwidthLimitationRecv;
    using ZyrSessionProperties::getBandwidthLimitationRecvConnection;
    using ZyrSessionProperties::getBandwidthLimitationSend;
    using ZyrSessionProperties::getBandwidthLimitationSendConnection;
    using ZyrSessionProperties::getCompressLevel;
    using ZyrSessionProperties::getCryptMethod;
    using ZyrSessionProperties::getDigestMethod;
    using ZyrSessionProperties::getHost;
    using ZyrSessionProperties::getKelvCongControl;
    using ZyrSessionProperties::getKelvMss;
    using ZyrSessionProperties::getKelvPort;
    using ZyrSessionProperties::getKelvReceivingBufferSize;
    using ZyrSessionProperties::getKelvSendingBufferSize;
    using ZyrSessionProperties::getMultipleConnectionDegreeMaximum;
    using ZyrSessionProperties::getNoEarlierServerCompatibility;
    using ZyrSessionProperties::getNumberOfCryptMethods;
    using ZyrSessionProperties::getNumberOfDigestMethods;
    using ZyrSessionProperties::getNumberOfPasswordPrompts;
    using ZyrSessionProperties::getNumberOfTransportCharacterEncodings;
    using ZyrSessionProperties::getPassphrase;
    using ZyrSessionProperties::getPort;
    using ZyrSessionProperties::getPrivateKeyFileBoundSshKeyAgent;
    using ZyrSessionProperties::getPrivateKeyFileSelector;
    using ZyrSessionProperties::getPrivateKeySearchDir;
    using ZyrSessionProperties::getSshKeyAgent;
    using ZyrSessionProperties::getStrictHostKeyChecking;
    using ZyrSessionProperties::getTransportCharacterEncoding;
    using ZyrSessionProperties::getTransportProtocol;
    using ZyrSessionProperties::getTransportTimeout;
    using ZyrSessionProperties::getUsername;
    using ZyrSessionProperties::getWebSocketCAFilePath;
    using ZyrSessionProperties::getWebSocketCipherList;
    using ZyrSessionProperties::getWebSocketCipherSuites;
    using ZyrSessionProperties::getWebSocketProxy;
    using ZyrSessionProperties::getWebSocketProxyBypassList;
    using ZyrSessionProperties::getWebSocketProxyDirect;
    using ZyrSessionProperties::getWebSocketSecureOptions;
    using ZyrSessionProperties::hasEnvironmentVariableModifiers;
    using ZyrSessionProperties::hasNextEnvironmentVariableModifier;
    using ZyrSessionProperties::hasNextPrivateKeyFile;
    using ZyrSessionProperties::hasPrivateKeyFiles;
    using ZyrSessionProperties::isAcceptDataIntegrityCheckingOnRejection;
    using ZyrSessionProperties::isCompress;
    using ZyrSessionProperties::isCompressContent;
    using ZyrSessionProperties::isCompressHeader;
    using ZyrSessionProperties::isDisableDataIntegrityChecking;
    using ZyrSessionProperties::isIgnoreCertCNInvalid;
    using ZyrSessionProperties::isIgnoreCertDateAndTimeInvalid;
    using ZyrSessionProperties::isIgnoreRevocation;
    using ZyrSessionProperties::isIgnoreUnknownCA;
    using ZyrSessionProperties::isKelvPaceControl;
    using ZyrSessionProperties::isLocalPasswordAuthentication;
    using ZyrSessionProperties::isOCSPRevocationEnabled;
    using ZyrSessionProperties::isPamAuthentication;
    using ZyrSessionProperties::isPubKeyAuthentication;
    using ZyrSessionProperties::isPubKeyAuthenticationPrior;
    using ZyrSessionProperties::isRejectFallbackServerCertSecurity;
    using ZyrSessionProperties::isRequireServerCertSecurity;
    using ZyrSessionProperties::isWebSocketNoSecure;
    using ZyrSessionProperties::isWebSocketSecureIgnoreCertCNInvalid;
    using ZyrSessionProperties::isWebSocketSecureIgnoreCertDateAndTimeInvalid;
    using ZyrSessionProperties::isWebSocketSecureIgnoreRevocation;
    using ZyrSessionProperties::isWebSocketSecureIgnoreUnknownCA;
    using ZyrSessionProperties::isWinLogonUserAuthentication;
    using ZyrSessionProperties::nextEnvironmentVariableModifier;
    using ZyrSessionProperties::nextPrivateKeyfile;
    using ZyrSessionProperties::resetEnvironmentVariableModifierIterator;
    using ZyrSessionProperties::resetPrivateKeyFileIterator;
    using ZyrSessionProperties::setAcceptDataIntegrityCheckingOnRejection;
    using ZyrSessionProperties::setBandwidthLimitationRecv;
    using ZyrSessionProperties::setBandwidthLimitationRecvConnection;
    using ZyrSessionProperties::setBandwidthLimitationSend;
    using ZyrSessionProperties::setBandwidthLimitationSendConnection;
    using ZyrSessionProperties::setCompress;
    using ZyrSessionProperties::setCompressContent;
    using ZyrSessionProperties::setCompressHeader;
    using ZyrSessionProperties::setCompressLevel;
    using ZyrSessionProperties::setDisableDataIntegrityChecking;
    using ZyrSessionProperties::setHost;
    using ZyrSessionProperties::setIgnoreCertCNInvalid;
    using ZyrSessionProperties::setIgnoreCertDateAndTimeInvalid;
    using ZyrSessionProperties::setIgnoreRevocation;
    using ZyrSessionProperties::setIgnoreUnknownCA;
    using ZyrSessionProperties::setKelvCongControl;
    using ZyrSessionProperties::setKelvMss;
    using ZyrSessionProperties::setKelvPaceControl;
    using ZyrSessionProperties::setKelvPort;
    using ZyrSessionProperties::setKelvReceivingBufferSize;
    using ZyrSessionProperties::setKelvSendingBufferSize;
    using ZyrSessionProperties::setLocalPasswordAuthentication;
    using ZyrSessionProperties::setMultipleConnectionDegreeMaximum;
    using ZyrSessionProperties::setNoEarlierServerCompatibility;
    using ZyrSessionProperties::setNumberOfPasswordPrompts;
    using ZyrSessionProperties::setOCSPRevocationEnabled;
    using ZyrSessionProperties::setPamAuthentication;
    using ZyrSessionProperties::setPassphrase;
    using ZyrSessionProperties::setPrivateKeyFileBoundSshKeyAgent;
    using ZyrSessionProperties::setPrivateKeyFileSelector;
    using ZyrSessionProperties::setPrivateKeySearchDir;
    using ZyrSessionProperties::setPubKeyAuthentication;
    using ZyrSessionProperties::setPubKeyAuthenticationPrior;
    using ZyrSessionProperties::setRejectFallbackServerCertSecurity;
    using ZyrSessionProperties::setRequireServerCertSecurity;
    using ZyrSessionProperties::setSshKeyAgent;
    using ZyrSessionProperties::setStrictHostKeyChecking;
    using ZyrSessionProperties::setTransportProtocol;
    using ZyrSessionProperties::setTransportTimeout;
    using ZyrSessionProperties::setUsername;
    using ZyrSessionProperties::setWebSocketCAFilePath;
    using ZyrSessionProperties::setWebSocketCipherList;
    using ZyrSessionProperties::setWebSocketCipherSuites;
    using ZyrSessionProperties::setWebSocketNoSecure;
    using ZyrSessionProperties::setWebSocketProxy;
    using ZyrSessionProperties::setWebSocketProxyBypassList;
    using ZyrSessionProperties::setWebSocketProxyDirect;
    using ZyrSessionProperties::setWebSocketSecureIgnoreCertCNInvalid;
    using ZyrSessionProperties::setWebSocketSecureIgnoreCertDateAndTimeInvalid;
    using ZyrSessionProperties::setWebSocketSecureIgnoreRevocation;
    using ZyrSessionProperties::setWebSocketSecureIgnoreUnknownCA;
    using ZyrSessionProperties::setWebSocketSecureOptions;
    using ZyrSessionProperties::setWinLogonUserAuthentication;
};

}  // namespace zyr::terminal
