#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/security/ZyrpSessionSecurityProperties.h"
#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/session/properties/ZyrpApplicationAttributes.h"
#include "engine/session/properties/ZyrpEnvironmentVariableAllowList.h"
#include "engine/session/properties/ZyrpEnvironmentVariableModifierSet.h"
#include "engine/session/properties/ZyrpSessionDocumentRoots.h"
#include "engine/protocol/security/ZyrpPrivilegeSeparationUmask.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelServiceProperties.h"
#include "engine/session/properties/ZyrpSessionSettings.h"
#include "engine/session/ZyrpString.h"

namespace sefo::_rt {
class SefoUserSecurityContext;
}

namespace _zyr::proto::interaction::handler {
class ZyrpUsernameInputEventHandler;
class ZyrpPassphraseInputEventHandler;
}  // namespace _zyr::proto::interaction::handler

namespace _zyr::proto {

// Every setting of one protocol session and every value negotiated for it.
// Each side of a session owns one; it is built before the transport is
// connected, filled by the handshake and then read by the data plane and the
// operations. Beyond keeping values it only does index lookups, the login
// description, the tilde expansion of the callback paths, the peer address
// and the rising peer protocol version. It has no lock: whoever shares it
// between threads orders the accesses.
//
// Secrets (passphrase, shared key) are wiped when they are replaced, erased
// or destroyed and never logged.
class ZyrpSessionProperties : public _zyr::ipc::ZyrInterProcessSharedData,
                              public ZyrpSessionSettings,
                              public security::ZyrpSessionSecurityProperties {
public:
    static constexpr uint32_t OPTION_NO_APPLICATION_IO_ = 0x80000000u;
    static constexpr uint32_t OPTION_CANONICAL_DOCUMENT_POINTS_ = 0x20000000u;
    static constexpr size_t UNIX_USER_GROUPS_MAX_ = 1000;
    static constexpr uint32_t MULTIPLE_CONNECTION_DEGREE_UNLIMITED_ = 0xFFFFFFFFu;

    using UsernameHandler = interaction::handler::ZyrpUsernameInputEventHandler;
    using PassphraseHandler = interaction::handler::ZyrpPassphraseInputEventHandler;

    // The console question handlers every record uses unless its creator
    // gives its own; built on first use, they live until the program ends.
    static UsernameHandler& USERNAME_INPUT_DEFAULT_HANDLER_();
    static PassphraseHandler& PASSPHRASE_INPUT_DEFAULT_HANDLER_();

    // A new record owned by the caller, for the operation of the given type
    // (transfer 1, remove 2, ...), asking the user through the given
    // handlers (borrowed; null: the default handler of that kind). The
    // connection settings are copied in by the creator through their
    // setters. Running out of memory throws SefoStdException.
    static ZyrpSessionProperties* createInstance(uint8_t applicationType, UsernameHandler* usernameHandler = nullptr,
                                                 PassphraseHandler* passphraseHandler = nullptr);

    // Every default, application type 0, the default question handlers, no
    // limit on parallel connections.
    ZyrpSessionProperties();
    ~ZyrpSessionProperties() override;
    ZyrpSessionProperties(const ZyrpSessionProperties&) = delete;
    ZyrpSessionProperties& operator=(const ZyrpSessionProperties&) = delete;

    // Refused: ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    // --- Use of the session
    void setApplicationType(uint8_t type) { _applicationType = type; }
    uint8_t getApplicationType() const { return _applicationType; }
    // True when every bit of the mask is set (so always for mask 0).
    bool hasOptions(uint32_t mask) const { return (_options & mask) == mask; }
    void setOptions(uint32_t mask) { _options |= mask; }
    void clearOptions(uint32_t mask) { _options &= ~mask; }
    void setOptionsAsInt(uint32_t word) { _options = word; }
    uint32_t getOptionsAsInt() const { return _options; }
    // The parameters of a measuring run without files; the options word is
    // left alone, and isNoApplicationIO follows its bit 0x80000000 only.
    void setNoApplicationIO(uint32_t numberOfFiles, uint64_t fileSize, bool usingSpecialDevices, bool readingDevZero,
                            bool readingDevZeroViaMmap, uint32_t timeToMeasureInSec);
    bool isNoApplicationIO() const { return hasOptions(OPTION_NO_APPLICATION_IO_); }
    uint32_t getNoApplicationIONumberOfFiles() const { return _noAppIO.numberOfFiles; }
    uint64_t getNoApplicationIOFileSize() const { return _noAppIO.fileSize; }
    bool isNoApplicationIOUsingSpecialDevices() const { return _noAppIO.usingSpecialDevices; }
    bool isNoApplicationIOReadingDevZero() const { return _noAppIO.readingDevZero; }
    bool isNoApplicationIOReadingDevZeroViaMmap() const { return _noAppIO.readingDevZeroViaMmap; }
    uint32_t getNoApplicationIOTimeToMeasureInSec() const { return _noAppIO.timeToMeasureInSec; }
    void setPauseRequiredOutOfOperation(bool on) { _pauseRequiredOutOfOperation = on; }
    bool requirePauseOutOfOperation() const override { return _pauseRequiredOutOfOperation; }
    void setIdleTimeout(uint32_t timeout) { _idleTimeout = timeout; }
    uint32_t getIdleTimeout() const override { return _idleTimeout; }
    void setRecordApplicationStatisticsSecurityEx(bool on) { _recordStatisticsSecurityEx = on; }
    bool isRecordApplicationStatisticsSecurityEx() const { return _recordStatisticsSecurityEx; }

    // --- Connection and transport (copied from the requesting side's settings)
    void setRemoteHostname(const std::string& name) { _remoteHostname = name; }
    const std::string& getRemoteHostname() const override { return _remoteHostname; }
    const std::string& getConnectionHostname() const { return _remoteHostname; }
    // The name the server's host key is known under: the host, with the
    // port where it is not its transport's default; empty: the host.
    void setKnownHostsName(const std::string& name) { _knownHostsName = name; }
    const std::string& getKnownHostsName() const { return _knownHostsName; }
    // The peer's raw IPv4 (4 bytes) or IPv6 (16 bytes) address, copied in; a
    // null pointer throws SefoNullPointerException, length 0
    // SefoIllegalArgumentException.
    void setPeerInetAddress(const uint8_t* bytes, size_t length);
    const uint8_t* getPeerInetAddressPtr() const {
        return _peerInetAddress.empty() ? nullptr : _peerInetAddress.data();
    }
    uint64_t getPeerInetAddressLength() const { return _peerInetAddress.size(); }
    void setConnectionPort(uint16_t port) { _connection.port = port; }
    uint16_t getConnectionPort() const { return _connection.port; }
    void setConnectionTimeout(uint32_t timeout) { _connection.timeout = timeout; }
    uint32_t getConnectionTimeout() const { return _connection.timeout; }
    void setConnectionKelvPort(uint16_t port) { _connection.kelvPort = port; }
    uint16_t getConnectionKelvPort() const { return _connection.kelvPort; }
    void setConnectionKelvCongControl(const std::string& name) { _connection.kelvCongControl = name; }
    const std::string& getConnectionKelvCongControl() const { return _connection.kelvCongControl; }
    void setConnectionKelvSendingBufferSize(uint64_t size) { _connection.kelvSendingBufferSize = size; }
    uint64_t getConnectionKelvSendingBufferSize() const { return _connection.kelvSendingBufferSize; }
    void setConnectionKelvReceivingBufferSize(uint64_t size) { _connection.kelvReceivingBufferSize = size; }
    uint64_t getConnectionKelvReceivingBufferSize() const { return _connection.kelvReceivingBufferSize; }
    void setConnectionKelvMss(uint32_t mss) { _connection.kelvMss = mss; }
    uint32_t getConnectionKelvMss() const { return _connection.kelvMss; }
    void setConnectionKelvExtensionBufferSize(uint64_t size) { _connection.kelvExtensionBufferSize = size; }
    uint64_t getConnectionKelvExtensionBufferSize() const { return _connection.kelvExtensionBufferSize; }
    void setConnectionKelvTargetThroughput(int64_t throughput) { _connection.kelvTargetThroughput = throughput; }
    int64_t getConnectionKelvTargetThroughput() const { return _connection.kelvTargetThroughput; }
    void setConnectionKelvPaceControl(bool on) { _connection.kelvPaceControl = on; }
    bool isConnectionKelvPaceControl() const { return _connection.kelvPaceControl; }
    void setTcpCongestionControl(const std::string& name) { _connection.tcpCongestionControl = name; }
    const std::string& getTcpCongestionControl() const { return _connection.tcpCongestionControl; }
    void setTcpSocketSendBuffer(uint64_t size) { _connection.tcpSocketSendBuffer = size; }
    uint64_t getTcpSocketSendBuffer() const { return _connection.tcpSocketSendBuffer; }
    void setOutOfOrderHeaderMessaging(bool on) { _connection.outOfOrderHeaderMessaging = on; }
    bool isOutOfOrderHeaderMessaging() const { return _connection.outOfOrderHeaderMessaging; }
    void setWebSocketNoSecure(bool on) { _webSocket.noSecure = on; }
    bool isWebSocketNoSecure() const { return _webSocket.noSecure; }
    void setWebSocketSecureIgnoreCertCNInvalid(bool on) { _webSocket.ignoreCertCNInvalid = on; }
    bool isWebSocketSecureIgnoreCertCNInvalid() const { return _webSocket.ignoreCertCNInvalid; }
    void setWebSocketSecureIgnoreCertDateAndTimeInvalid(bool on) { _webSocket.ignoreCertDateAndTimeInvalid = on; }
    bool isWebSocketSecureIgnoreCertDateAndTimeInvalid() const { return _webSocket.ignoreCertDateAndTimeInvalid; }
    void setWebSocketSecureIgnoreUnknownCA(bool on) { _webSocket.ignoreUnknownCA = on; }
    bool isWebSocketSecureIgnoreUnknownCA() const { return _webSocket.ignoreUnknownCA; }
    void setWebSocketSecureIgnoreRevocation(bool on) { _webSocket.ignoreRevocation = on; }
    bool isWebSocketSecureIgnoreRevocation() const { return _webSocket.ignoreRevocation; }
    void setWebSocketSecureOptions(const std::string& text) { _webSocket.secureOptions = text; }
    const std::string& getWebSocketSecureOptions() const { return _webSocket.secureOptions; }
    void setWebSocketCipherSuites(const std::string& text) { _webSocket.cipherSuites = text; }
    const std::string& getWebSocketCipherSuites() const { return _webSocket.cipherSuites; }
    void setWebSocketCipherList(const std::string& text) { _webSocket.cipherList = text; }
    const std::string& getWebSocketCipherList() const { return _webSocket.cipherList; }
    void setWebSocketCAFilePath(const std::string& path) { _webSocket.caFilePath = path; }
    const std::string& getWebSocketCAFilePath() const { return _webSocket.caFilePath; }
    void setWebSocketProxyDirect(bool on) { _webSocket.proxyDirect = on; }
    bool getWebSocketProxyDirect() const { return _webSocket.proxyDirect; }
    void setWebSocketProxy(const std::string& proxy) { _webSocket.proxy = proxy; }
    const std::string& getWebSocketProxy() const { return _webSocket.proxy; }
    void setWebSocketProxyBypassList(const std::string& list) { _webSocket.proxyBypassList = list; }
    const std::string& getWebSocketProxyBypassList() const { return _webSocket.proxyBypassList; }

    // --- Kelv congestion modes
    void setKelvCongestionModeToRequest(uint16_t mode) { _kelvCongestionModeToRequest = mode; }
    uint16_t getKelvCongestionModeToRequest() const { return _kelvCongestionModeToRequest; }
    void setKelvCongestionMode(uint16_t mode) { _kelvCongestionMode = mode; }
    uint16_t getKelvCongestionMode() const { return _kelvCongestionMode; }
    void setKelvCongestionModesPlus(uint16_t modes) { _kelvCongestionModesPlus = modes; }
    uint16_t getKelvCongestionModesPlus() const { return _kelvCongestionModesPlus; }
    void setKelvCongestionModesMinus(uint16_t modes) { _kelvCongestionModesMinus = modes; }
    uint16_t getKelvCongestionModesMinus() const { return _kelvCongestionModesMinus; }

    // --- Offers and choices of the negotiation. The indexed getters throw
    // SefoIllegalArgumentException for an index at or over the count.
    void addCharacterTransferEncoding(uint16_t codePage) { _encodings.push_back(codePage); }
    uint64_t getNumberOfCharacterTransferEncodings() const { return _encodings.size(); }
    uint16_t getCharacterTransferEncoding(uint64_t index) const;
    void setCharacterTransferEncoding(uint16_t codePage) { _characterTransferEncoding = codePage; }
    uint16_t getCharacterTransferEncoding() const { return _characterTransferEncoding; }
    void addMessageDigestAlgorithm(uint8_t algorithm) { _digests.push_back(algorithm); }
    uint64_t getNumberOfMessageDigestAlgorithms() const { return _digests.size(); }
    uint8_t getMessageDigestAlgorithm(uint64_t index) const;
    void setMessageDigset(uint8_t algorithm, uint16_t lengthInBits);
    uint8_t getMessageDigestAlgorithm() const { return _messageDigest; }
    uint16_t getMessageDigestLengthInBits() const { return _messageDigestLengthInBits; }
    void setCompressorAlgorithmToNotify(uint8_t algorithm) { _compressorOffer.algorithm = algorithm; }
    uint8_t getCompressorAlgorithmToNotify() const { return _compressorOffer.algorithm; }
    void addCompressorLevelToNotify(uint16_t levelBits) { _compressorOffer.levels |= levelBits; }
    uint16_t getCompressorLevelsToNotify() const { return _compressorOffer.levels; }
    void addCompressorFlagsToNotify(uint8_t flagBits) { _compressorOffer.flags |= flagBits; }
    uint8_t getCompressorFlagsToNotify() const { return _compressorOffer.flags; }
    void setCompressor(uint8_t algorithm, uint16_t level, bool headerMessages, bool contentMessages, bool contents);
    uint8_t getCompressorAlgorithm() const { return _compressor.algorithm; }
    uint16_t getCompressorLevel() const { return _compressor.level; }
    bool isHeaderMessageCompression() const { return _compressor.headerMessages; }
    bool isContentMessageCompression() const { return _compressor.contentMessages; }
    bool isContentCompression() const { return _compressor.contents; }
    void addBlockCipherTransformation(uint8_t transformation) { _transformations.push_back(transformation); }
    uint64_t getNumberOfBlockCipherTransformations() const { return _transformations.size(); }
    uint8_t getBlockCipherTransformation(uint64_t index) const;
    void setBlockCipherFlagsToNotify(uint8_t flags) { _blockCipherFlagsToNotify = flags; }
    uint8_t getBlockCipherFlagsToNotify() const { return _blockCipherFlagsToNotify; }
    void setBlockCipherFlagsExtensionToNotify(uint8_t flags) { _blockCipherFlagsExtensionToNotify = flags; }
    uint8_t getBlockCipherFlagsExtensionToNotify() const { return _blockCipherFlagsExtensionToNotify; }
    void setBlockCipherTransformation(uint8_t transformation, bool headerMessages, bool contentMessages, bool contents);
    uint8_t getBlockCipherTransformation() const { return _cipher.transformation; }
    bool isHeaderMessageSecurity() const { return _cipher.headerMessages; }
    bool isContentMessageSecurity() const { return _cipher.contentMessages; }
    bool isContentSecurity() const { return _cipher.contents; }
    // Whether the decided transformation encrypts (false for plain mode and
    // while nothing is decided).
    bool isMessageEncryptionDecided() const override;
    void setNoDataIntegrityChecking(bool on) { _noDataIntegrityChecking = on; }
    bool isNoDataIntegrityChecking() const { return _noDataIntegrityChecking; }
    void setNoBlockCipherTransformation(bool on) { _noBlockCipherTransformation = on; }
    bool isNoBlockCipherTransformation() const { return _noBlockCipherTransformation; }
    void setRequireDataIntegrityChecking(bool on) { _requireDataIntegrityChecking = on; }
    bool isRequireDataIntegrityChecking() const { return _requireDataIntegrityChecking; }
    void setAcceptDataIntegrityCheckingOnRejection(bool on) { _acceptDataIntegrityCheckingOnRejection = on; }
    bool isAcceptDataIntegrityCheckingOnRejection() const { return _acceptDataIntegrityCheckingOnRejection; }
    // Whether a requesting side goes on with a server whose key was not
    // verified and exchanged: sending the user name and settling on a plain
    // transformation. Off by default; on, each such step logs a warning.
    void setAcceptUnverifiedServer(bool on) { _acceptUnverifiedServer = on; }
    bool isAcceptUnverifiedServer() const { return _acceptUnverifiedServer; }
    void setBufferSizeToNotify(uint64_t size) { _bufferSizeToNotify = size; }
    uint64_t getBufferSizeToNotify() const { return _bufferSizeToNotify; }
    void setBufferSize(uint64_t size) { _bufferSize = size; }
    uint64_t getBufferSize() const { return _bufferSize; }
    // Keeps the highest version announced: a stored version at or above the
    // new one stays.
    void setPeerProtocolVersion(uint8_t version);
    uint8_t getPeerProtocolVersion() const override { return _peerProtocolVersion; }
    void setNegotiatedProtocolVersion(uint8_t version) { _negotiatedProtocolVersion = version; }
    uint8_t getNegotiatedProtocolVersion() const override { return _negotiatedProtocolVersion; }
    // The record keeps its own copy; the previous key is wiped.
    void setSharedKey(const void* bytes, uint16_t length) override;
    const uint8_t* getSharedKeyPtr() const { return _sharedKey.get(); }
    uint16_t getSharedKeyLength() const { return _sharedKeyLength; }
    // Hands the key (delete[] by the caller) over and leaves none; null when
    // there is none.
    uint8_t* takeSharedKeyPtr();

    // --- Server identity
    void setUseServerCertSecurity(bool on) { _serverIdentity.useServerCertSecurity = on; }
    bool isUseServerCertSecurity() const { return _serverIdentity.useServerCertSecurity; }
    void setRequireServerCertSecurity(bool on) { _serverIdentity.requireServerCertSecurity = on; }
    bool isRequireServerCertSecurity() const { return _serverIdentity.requireServerCertSecurity; }
    void setRejectFallbackServerCertSecurity(bool on) { _serverIdentity.rejectFallbackServerCertSecurity = on; }
    bool isRejectFallbackServerCertSecurity() const { return _serverIdentity.rejectFallbackServerCertSecurity; }
    void setIgnoreCertCNInvalid(bool on) { _serverIdentity.ignoreCertCNInvalid = on; }
    bool isIgnoreCertCNInvalid() const { return _serverIdentity.ignoreCertCNInvalid; }
    void setIgnoreCertDateAndTimeInvalid(bool on) { _serverIdentity.ignoreCertDateAndTimeInvalid = on; }
    bool isIgnoreCertDateAndTimeInvalid() const { return _serverIdentity.ignoreCertDateAndTimeInvalid; }
    void setIgnoreUnknownCA(bool on) { _serverIdentity.ignoreUnknownCA = on; }
    bool isIgnoreUnknownCA() const { return _serverIdentity.ignoreUnknownCA; }
    void setIgnoreRevocation(bool on) { _serverIdentity.ignoreRevocation = on; }
    bool isIgnoreRevocation() const { return _serverIdentity.ignoreRevocation; }
    void setOCSPRevocationEnabled(bool on) { _serverIdentity.ocspRevocationEnabled = on; }
    bool isOCSPRevocationEnabled() const { return _serverIdentity.ocspRevocationEnabled; }
    void setStrictHostKeyChecking(int32_t mode) { _serverIdentity.strictHostKeyChecking = mode; }
    int32_t getStrictHostKeyChecking() const { return _serverIdentity.strictHostKeyChecking; }

    // --- Authentication
    void setRequireAuth(bool on) { _auth.requireAuth = on; }
    bool isRequireAuth() const { return _auth.requireAuth; }
    void setLocalPasswordAuthentication(bool on) { _auth.localPassword = on; }
    bool isLocalPasswordAuthentication() const override { return _auth.localPassword; }
    void setPamAuthentication(bool on) { _auth.pam = on; }
    bool isPamAuthentication() const override { return _auth.pam; }
    void setWinLogonUserAuthentication(bool on) { _auth.winLogonUser = on; }
    bool isWinLogonUserAuthentication() const override { return _auth.winLogonUser; }
    void setPubKeyAuthentication(bool on) { _auth.pubKey = on; }
    bool isPubKeyAuthentication() const override { return _auth.pubKey; }
    void setPubKeyAuthenticationPrior(bool on) { _auth.pubKeyPrior = on; }
    bool isPubKeyAuthenticationPrior() const override { return _auth.pubKeyPrior; }
    void setSshKeyAgentAuthentication(bool on) { _auth.sshKeyAgent = on; }
    bool getSshKeyAgentAuthentication() const override { return _auth.sshKeyAgent; }
    void setECurvePubKeyAuthentication(bool on) { _auth.eCurvePubKey = on; }
    bool getECurvePubKeyAuthentication() const override { return _auth.eCurvePubKey; }
    void setPrivateKeyPathBoundSshKeyAgent(bool on) { _auth.privateKeyPathBoundSshKeyAgent = on; }
    bool getPrivateKeyPathBoundSshKeyAgent() const override { return _auth.privateKeyPathBoundSshKeyAgent; }
    void setAuthenticationRetrySupport(bool on) { _auth.retrySupport = on; }
    bool getAuthenticationRetrySupport() const override { return _auth.retrySupport; }
    void setMaximumAuthenticationTries(int32_t tries) { _auth.maximumTries = tries; }
    int32_t getMaximumAuthenticationTries() const { return _auth.maximumTries; }
    void setNumberOfPasswordPrompts(int32_t prompts) { _auth.passwordPrompts = prompts; }
    int32_t getNumberOfPasswordPrompts() const override { return _auth.passwordPrompts; }
    void setAuthModuleName(const std::string& name) { _auth.moduleName = name; }
    const std::string& getAuthModuleName() const { return _auth.moduleName; }
    void setUsername(const std::string& name) { _auth.username = name; }
    const std::string& getUsername() const override { return _auth.username; }
    // The record takes ownership of the object given (null clears it).
    void setUsernameBytes(ZyrpString* bytes) { _usernameBytes.reset(bytes); }
    const ZyrpString* getUsernameBytes() const { return _usernameBytes.get(); }
    // The old passphrase is wiped before it is replaced.
    void setPassphrase(const std::string& passphrase);
    const std::string& getPassphrase() const { return _passphrase; }
    // The security handlers fill and wipe the pass phrase in place.
    std::string& getPassphrase() override { return _passphrase; }
    void erasePassphrase() override;
    void setPrivateKeysSearchDir(const std::string& dir) { _auth.privateKeysSearchDir = dir; }
    const std::string& getPrivateKeysSearchDir() const { return _auth.privateKeysSearchDir; }
    void setPrivateKeyPathDescriptions(const std::vector<std::string>& paths) { _auth.privateKeyPaths = paths; }
    const std::vector<std::string>& getPrivateKeyPathDescriptions() const { return _auth.privateKeyPaths; }
    void setPrivateKeyPathDescriptionSelector(const std::string& selector) { _auth.privateKeyPathSelector = selector; }
    const std::string& getPrivateKeyPathDescriptionSelector() const { return _auth.privateKeyPathSelector; }
    // How many questions the user was asked (user name, passphrase).
    uint32_t countQuestionsAsked() const { return _questionsAsked; }
    // Ask the user: the answer replaces the user name or the passphrase; no
    // answer leaves it and logs so at INFO. The passphrase question names the
    // remote host and the user, a key's passphrase (keyFlag) too.
    void requestUsername();
    void requestPassphrase();
    void requestPassphrase(const std::string& promptMessage, const std::string& prePromptMessage,
                           bool keyFlag) override;
    // The user name, or "anonymous" without one, followed by "[module]"
    // when a module authenticated the user (with a blank before it when
    // asked). Replaces text and returns it.
    std::string& queryLoginUsernameDescription(std::string& text, bool spaceBeforeModule) const;

    // --- Authenticated user (accepting side)
    // Copies the first numberOfGroups entries of groups (at most 1000,
    // otherwise SefoIllegalArgumentException; a null table with groups
    // SefoNullPointerException); the rest of the table is zero.
    void setUnixUserPermission(uint32_t uid, uint32_t gid, uint16_t numberOfGroups, const uint32_t* groups,
                               bool lookupGroups, const std::string& username);
    bool hasUnixUserPermissioin() const { return _unixUser.present; }
    uint32_t getUnixUserPermissioinUID() const { return _unixUser.uid; }
    uint32_t getUnixUserPermissioinGID() const { return _unixUser.gid; }
    uint16_t getUnixUserPermissioinNumGroups() const { return _unixUser.numberOfGroups; }
    // An index outside 0 to 999 throws SefoIllegalArgumentException.
    uint32_t getUnixUserPermissioinGroup(size_t index) const;
    bool getUnixUserPermissioinLookupGroups() const { return _unixUser.lookupGroups; }
    const std::string& getUnixUserPermissionUsername() const { return _unixUser.username; }
    // Stores a clone of the context.
    void setUserSecurityContext(const sefo::_rt::SefoUserSecurityContext& context);
    bool hasUserSecurityContext() const { return _userSecurityContext != nullptr; }
    // SefoIllegalStateException when none is stored.
    const sefo::_rt::SefoUserSecurityContext& getUserSecurityContext() const;
    void setApplyUserPermission(bool on) { _applyUserPermission = on; }
    bool isApplyUserPermission() const { return _applyUserPermission; }
    void setPrivilegeSeparationUser(const std::string& user) { _privilegeSeparationUser = user; }
    const std::string& getPrivilegeSeparationUser() const { return _privilegeSeparationUser; }
    void setUmask(const security::ZyrpPrivilegeSeparationUmask& umask);
    const security::ZyrpPrivilegeSeparationUmask& getUmask() const { return _umask; }
    void setUmasks(const security::ZyrpPrivilegeSeparationUmask& umask,
                   const security::ZyrpPrivilegeSeparationUmask& anonymous);
    const security::ZyrpPrivilegeSeparationUmask& getUmaskAnonymous() const { return _umaskAnonymous; }
    void setUmaskApplied(const security::ZyrpPrivilegeSeparationUmask& umask);
    const security::ZyrpPrivilegeSeparationUmask& getUmaskApplied() const { return _umaskApplied; }

    // --- Directories
    // Also puts the home in place of a leading "~" of the two callback
    // paths while a callback script is in use.
    void setUserHomeDirectory(const std::string& path);
    const std::string& getUserHomeDirectory() const { return _userHomeDirectory; }
    void setWorkingDirectory(const std::string& path) { _workingDirectory = path; }
    const std::string& getWorkingDirectory() const { return _workingDirectory; }
    void setUserDirectoryFallbackAvailable(bool on) { _userDirectoryFallbackAvailable = on; }
    bool isUserDirectoryFallbackAvailable() const { return _userDirectoryFallbackAvailable; }
    void setRejectOnUserHomeDirectoryNotFound(bool on) { _rejectOnUserHomeDirectoryNotFound = on; }
    bool isRejectOnUserHomeDirectoryNotFound() const { return _rejectOnUserHomeDirectoryNotFound; }
    // The document roots, owned from now on (null: none). Without roots
    // every access is allowed and there is no default root.
    void setDocumentRoots(ZyrpSessionDocumentRoots* roots) { _documentRoots.reset(roots); }
    // The roots held; null without any.
    ZyrpSessionDocumentRoots* getDocumentRoots() const { return _documentRoots.get(); }
    bool acquire(const _zyr::_rt::ZyrFile& file, uint32_t accessType, uint32_t& reason, bool canonical) const;
    // Narrows the roots to the user's home; nothing while the home is empty.
    void setupHomeIsolation();
    // The first document root's path; null without roots.
    const std::string* getDefaultDocumentRoot() const;

    // --- Callback script
    void setCallbackScript(bool inUse, const std::string& scriptPath, const std::string& dataStorePath,
                           bool homeIsolation, bool homeIsolationLogical, bool noSymbolicLink);
    bool isUsingCallbackScript() const override { return _callback.inUse; }
    const std::string& getCallbackScriptPath() const { return _callback.scriptPath; }
    const std::string& getCallbackScriptDataStorePath() const override { return _callback.dataStorePath; }
    bool getCallbackScriptHomeIsolation() const { return _callback.homeIsolation; }
    bool getCallbackScriptHomeIsolationLogical() const { return _callback.homeIsolationLogical; }
    bool getCallbackScriptNoSymbolicLink() const { return _callback.noSymbolicLink; }

    // --- Secondary channels
    // Stores a clone.
    void addSecondaryChannelServiceProperties(const ZyrpSessionSecondaryChannelServiceProperties& properties);
    uint64_t getNumberOfSecondaryChannelServiceProperties() const { return _secondaryChannelServices.size(); }
    // Copies the entry at the index into target.
    void querySecondaryChannelServiceProperties(uint64_t index,
                                                ZyrpSessionSecondaryChannelServiceProperties& target) const;
    // The most connections a session is offered, the primary one included:
    // the channels of every offer, of which the first counts the primary.
    uint32_t countConnectionsOffered() const;
    void setTotalRecvBufferSize(uint64_t size) { _totalRecvBufferSize = size; }
    uint64_t getTotalRecvBufferSize() const { return _totalRecvBufferSize; }
    void setTotalConnections(uint16_t n) { _totalConnections = n; }
    uint16_t getTotalConnections() const { return _totalConnections; }
    void setWaitForSecondaryChannelsStarted(bool on) { _waitForSecondaryChannelsStarted = on; }
    bool isWaitForSecondaryChannelsStarted() const { return _waitForSecondaryChannelsStarted; }
    void setSecondaryChannelConcurrentStartInterval(uint32_t interval) { _secondaryChannelStartInterval = interval; }
    uint32_t getSecondaryChannelConcurrentStartInterval() const { return _secondaryChannelStartInterval; }
    void setNoMultipleConnection(bool on) { _noMultipleConnection = on; }
    bool getNoMultipleConnection() const { return _noMultipleConnection; }
    void setMultipleConnectionDegreeMaximum(uint32_t degree) { _multipleConnectionDegreeMaximum = degree; }
    uint32_t getMultipleConnectionDegreeMaximum() const { return _multipleConnectionDegreeMaximum; }

    // --- Data exchanged for the application (changed in place)
    ZyrpApplicationAttributes& getApplicationAttributes() { return _applicationAttributes; }
    ZyrpApplicationAttributes& getCounterApplicationAttributes() { return _counterApplicationAttributes; }
    ZyrpEnvironmentVariableModifierSet& getEnvironmentVariableModifierSet() { return _modifiers; }
    ZyrpEnvironmentVariableModifierSet& getEnvironmentVariableModifierSetAsResponse() { return _modifierResults; }
    // The answered modifiers in order; empty unless that set was initialised
    // and fixed.
    std::vector<ZyrpEnvironmentModifier> getEnvironmentVariableModifiersAsResponse() const override;
    // The variables a peer's modifiers may touch on the accepting side;
    // empty unless configured.
    ZyrpEnvironmentVariableAllowList& getEnvironmentVariableAllowList() { return _modifierAllowList; }
    const ZyrpEnvironmentVariableAllowList& getEnvironmentVariableAllowList() const { return _modifierAllowList; }

private:
    struct NoApplicationIO {
        uint32_t numberOfFiles = 0;
        uint64_t fileSize = 0;
        bool usingSpecialDevices = false;
        bool readingDevZero = false;
        bool readingDevZeroViaMmap = false;
        uint32_t timeToMeasureInSec = 0;
    };
    struct Connection {
        uint16_t port = 0;
        uint32_t timeout = 0;
        uint16_t kelvPort = 0;
        std::string kelvCongControl;
        uint64_t kelvSendingBufferSize = 0;
        uint64_t kelvReceivingBufferSize = 0;
        uint32_t kelvMss = 0;
        uint64_t kelvExtensionBufferSize = 0;
        int64_t kelvTargetThroughput = 0;
        bool kelvPaceControl = false;
        std::string tcpCongestionControl;
        uint64_t tcpSocketSendBuffer = 0;
        bool outOfOrderHeaderMessaging = false;
    };
    struct WebSocket {
        bool noSecure = false;
        bool ignoreCertCNInvalid = false;
        bool ignoreCertDateAndTimeInvalid = false;
        bool ignoreUnknownCA = false;
        bool ignoreRevocation = false;
        std::string secureOptions;
        std::string cipherSuites;
        std::string cipherList;
        std::string caFilePath;
        bool proxyDirect = false;
        std::string proxy;
        std::string proxyBypassList;
    };
    struct CompressorOffer {
        uint8_t algorithm = 0;
        uint16_t levels = 0;
        uint8_t flags = 0;
    };
    struct Compressor {
        uint8_t algorithm = 0;
        uint16_t level = 0;
        bool headerMessages = false;
        bool contentMessages = false;
        bool contents = false;
    };
    struct Cipher {
        uint8_t transformation = 0;
        bool headerMessages = false;
        bool contentMessages = false;
        bool contents = false;
    };
    struct ServerIdentity {
        bool useServerCertSecurity = false;
        bool requireServerCertSecurity = false;
        bool rejectFallbackServerCertSecurity = false;
        bool ignoreCertCNInvalid = false;
        bool ignoreCertDateAndTimeInvalid = false;
        bool ignoreUnknownCA = false;
        bool ignoreRevocation = false;
        bool ocspRevocationEnabled = false;
        int32_t strictHostKeyChecking = 0;
    };
    struct Authentication {
        bool requireAuth = false;
        bool localPassword = false;
        bool pam = false;
        bool winLogonUser = false;
        bool pubKey = false;
        bool pubKeyPrior = false;
        bool sshKeyAgent = false;
        bool eCurvePubKey = false;
        bool privateKeyPathBoundSshKeyAgent = false;
        bool retrySupport = false;
        int32_t maximumTries = 0;
        int32_t passwordPrompts = 0;
        std::string moduleName;
        std::string username;
        std::string privateKeysSearchDir;
        std::vector<std::string> privateKeyPaths;
        std::string privateKeyPathSelector;
    };
    struct UnixUser {
        bool present = false;
        uint32_t uid = 0;
        uint32_t gid = 0;
        uint16_t numberOfGroups = 0;
        std::vector<uint32_t> groups = std::vector<uint32_t>(UNIX_USER_GROUPS_MAX_, 0);
        bool lookupGroups = false;
        std::string username;
    };
    struct CallbackScript {
        bool inUse = false;
        std::string scriptPath;
        std::string dataStorePath;
        bool homeIsolation = false;
        bool homeIsolationLogical = false;
        bool noSymbolicLink = false;
    };

    void _wipeSharedKey() noexcept;

    uint8_t _applicationType = 0;
    uint32_t _options = 0;
    NoApplicationIO _noAppIO;
    bool _pauseRequiredOutOfOperation = false;
    uint32_t _idleTimeout = 0;
    bool _recordStatisticsSecurityEx = false;

    std::string _remoteHostname;
    std::string _knownHostsName;
    std::vector<uint8_t> _peerInetAddress;
    Connection _connection;
    WebSocket _webSocket;

    uint16_t _kelvCongestionModeToRequest = 0;
    uint16_t _kelvCongestionMode = 0;
    uint16_t _kelvCongestionModesPlus = 0;
    uint16_t _kelvCongestionModesMinus = 0;

    std::vector<uint16_t> _encodings;
    uint16_t _characterTransferEncoding = 0;
    std::vector<uint8_t> _digests;
    uint8_t _messageDigest = 0;
    uint16_t _messageDigestLengthInBits = 0;
    CompressorOffer _compressorOffer;
    Compressor _compressor;
    std::vector<uint8_t> _transformations;
    uint8_t _blockCipherFlagsToNotify = 0;
    uint8_t _blockCipherFlagsExtensionToNotify = 0;
    Cipher _cipher;
    bool _noDataIntegrityChecking = false;
    bool _noBlockCipherTransformation = false;
    bool _requireDataIntegrityChecking = false;
    bool _acceptDataIntegrityCheckingOnRejection = false;
    bool _acceptUnverifiedServer = false;
    uint64_t _bufferSizeToNotify = 0;
    uint64_t _bufferSize = 0;
    uint8_t _peerProtocolVersion = 0;
    uint8_t _negotiatedProtocolVersion = 0;
    std::unique_ptr<uint8_t[]> _sharedKey;
    uint16_t _sharedKeyLength = 0;

    ServerIdentity _serverIdentity;
    Authentication _auth;
    std::unique_ptr<ZyrpString> _usernameBytes;
    UsernameHandler* _usernameHandler;
    uint32_t _questionsAsked = 0;
    PassphraseHandler* _passphraseHandler;
    std::string _passphrase;

    UnixUser _unixUser;
    std::unique_ptr<sefo::_rt::SefoUserSecurityContext> _userSecurityContext;
    bool _applyUserPermission = false;
    std::string _privilegeSeparationUser;
    security::ZyrpPrivilegeSeparationUmask _umask;
    security::ZyrpPrivilegeSeparationUmask _umaskAnonymous;
    security::ZyrpPrivilegeSeparationUmask _umaskApplied;

    std::string _userHomeDirectory;
    std::string _workingDirectory;
    bool _userDirectoryFallbackAvailable = false;
    bool _rejectOnUserHomeDirectoryNotFound = false;
    std::unique_ptr<ZyrpSessionDocumentRoots> _documentRoots;
    CallbackScript _callback;

    std::vector<std::unique_ptr<ZyrpSessionSecondaryChannelServiceProperties>> _secondaryChannelServices;
    uint64_t _totalRecvBufferSize = 0;
    uint16_t _totalConnections = 0;
    bool _waitForSecondaryChannelsStarted = false;
    uint32_t _secondaryChannelStartInterval = 0;
    bool _noMultipleConnection = false;
    uint32_t _multipleConnectionDegreeMaximum = MULTIPLE_CONNECTION_DEGREE_UNLIMITED_;

    ZyrpApplicationAttributes _applicationAttributes;
    ZyrpApplicationAttributes _counterApplicationAttributes;
    ZyrpEnvironmentVariableModifierSet _modifiers;
    ZyrpEnvironmentVariableModifierSet _modifierResults;
    ZyrpEnvironmentVariableAllowList _modifierAllowList;
};

}  // namespace _zyr::proto
