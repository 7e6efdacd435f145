#pragma once

#include <time.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnEnvironmentVariableModifier.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"

namespace _zyr::node {

// The settings of the requesting side that every operation shares: where
// and over which transport to connect, who to authenticate as and with which
// keys, how the session is secured, compressed and tuned, the environment
// changes sent to the peer and the run-time limits. Each operation's own set
// derives from it. Setters store what they are given; the passphrase is never
// logged. The set owns its environment-variable modifiers; copies are deep.
class ZyrnInitiatorProperties : public ZyrnProperties {
public:
    static const std::string TRANSPORT_SOCK_;
    static const std::string TRANSPORT_KELV_;
    static const std::string TRANSPORT_WS_;

    ZyrnInitiatorProperties() = default;
    ZyrnInitiatorProperties(const ZyrnInitiatorProperties& other);
    ZyrnInitiatorProperties& operator=(const ZyrnInitiatorProperties& other);
    ~ZyrnInitiatorProperties() override;

    ZyrnInitiatorProperties* createClone() const override;

    const std::string& getHost() const { return _s.host; }
    void setHost(const std::string& value) { _s.host = value; }
    uint16_t getPort() const { return _s.port; }
    void setPort(uint16_t value) { _s.port = value; }
    const std::string& getTransportProto() const { return _s.transportProto; }
    void setTransportProto(const std::string& value) { _s.transportProto = value; }
    bool isNoApplicationIO() const { return _s.noApplicationIO; }
    uint32_t getNoApplicationIONumberOfFiles() const { return _s.noApplicationIONumberOfFiles; }
    int64_t getNoApplicationIOFileSize() const { return _s.noApplicationIOFileSize; }
    uint32_t getNoApplicationIOTimeToMeasureInSec() const { return _s.noApplicationIOTimeToMeasureInSec; }
    bool isNoApplicationIOUsingSpecialDevices() const { return _s.noApplicationIOUsingSpecialDevices; }
    bool isNoApplicationIOReadingDevZero() const { return _s.noApplicationIOReadingDevZero; }
    bool isNoApplicationIOReadingDevZeroViaMmap() const { return _s.noApplicationIOReadingDevZeroViaMmap; }
    bool isNoContentTransmission() const { return _s.noContentTransmission; }
    void setNoContentTransmission(bool value) { _s.noContentTransmission = value; }
    bool isCompress() const { return _s.compress; }
    void setCompress(bool value) { _s.compress = value; }
    bool isCompressHeader() const { return _s.compressHeader; }
    void setCompressHeader(bool value) { _s.compressHeader = value; }
    bool isCompressContent() const { return _s.compressContent; }
    void setCompressContent(bool value) { _s.compressContent = value; }
    int32_t getCompressLevel() const { return _s.compressLevel; }
    void setCompressLevel(int32_t value) { _s.compressLevel = value; }
    const std::string& getPrivateKeySearchDir() const { return _s.privateKeySearchDir; }
    void setPrivateKeySearchDir(const std::string& value) { _s.privateKeySearchDir = value; }
    const std::string& getPrivateKeyFileSelector() const { return _s.privateKeyFileSelector; }
    void setPrivateKeyFileSelector(const std::string& value) { _s.privateKeyFileSelector = value; }
    const std::string& getUsername() const { return _s.username; }
    void setUsername(const std::string& value) { _s.username = value; }
    const std::string& getPassphrase() const { return _s.passphrase; }
    // The old passphrase is wiped before it is replaced.
    void setPassphrase(const std::string& value);
    bool isSshKeyAgent() const { return _s.sshKeyAgent; }
    void setSshKeyAgent(bool value) { _s.sshKeyAgent = value; }
    bool isPrivateKeyFileBoundSshKeyAgent() const { return _s.privateKeyFileBoundSshKeyAgent; }
    void setPrivateKeyFileBoundSshKeyAgent(bool value) { _s.privateKeyFileBoundSshKeyAgent = value; }
    int32_t getNumberOfPasswordPrompts() const { return _s.numberOfPasswordPrompts; }
    void setNumberOfPasswordPrompts(int32_t value) { _s.numberOfPasswordPrompts = value; }
    uint16_t getKelvPort() const { return _s.kelvPort; }
    void setKelvPort(uint16_t value) { _s.kelvPort = value; }
    const std::string& getKelvCongControl() const { return _s.kelvCongControl; }
    void setKelvCongControl(const std::string& value) { _s.kelvCongControl = value; }
    int64_t getKelvSendingBufferSize() const { return _s.kelvSendingBufferSize; }
    void setKelvSendingBufferSize(int64_t value) { _s.kelvSendingBufferSize = value; }
    int64_t getKelvReceivingBufferSize() const { return _s.kelvReceivingBufferSize; }
    void setKelvReceivingBufferSize(int64_t value) { _s.kelvReceivingBufferSize = value; }
    int32_t getKelvMss() const { return _s.kelvMss; }
    void setKelvMss(int32_t value) { _s.kelvMss = value; }
    uint64_t getKelvExtensionBufferSize() const { return _s.kelvExtensionBufferSize; }
    void setKelvExtensionBufferSize(uint64_t value) { _s.kelvExtensionBufferSize = value; }
    bool isKelvPaceControl() const { return _s.kelvPaceControl; }
    void setKelvPaceControl(bool value) { _s.kelvPaceControl = value; }
    bool isWebSocketNoSecure() const { return _s.webSocketNoSecure; }
    void setWebSocketNoSecure(bool value) { _s.webSocketNoSecure = value; }
    bool isWebSocketSecureIgnoreCertCNInvalid() const { return _s.webSocketSecureIgnoreCertCNInvalid; }
    void setWebSocketSecureIgnoreCertCNInvalid(bool value) { _s.webSocketSecureIgnoreCertCNInvalid = value; }
    bool isWebSocketSecureIgnoreCertDateAndTimeInvalid() const {
        return _s.webSocketSecureIgnoreCertDateAndTimeInvalid;
    }
    void setWebSocketSecureIgnoreCertDateAndTimeInvalid(bool value) {
        _s.webSocketSecureIgnoreCertDateAndTimeInvalid = value;
    }
    bool isWebSocketSecureIgnoreUnknownCA() const { return _s.webSocketSecureIgnoreUnknownCA; }
    void setWebSocketSecureIgnoreUnknownCA(bool value) { _s.webSocketSecureIgnoreUnknownCA = value; }
    bool isWebSocketSecureIgnoreRevocation() const { return _s.webSocketSecureIgnoreRevocation; }
    void setWebSocketSecureIgnoreRevocation(bool value) { _s.webSocketSecureIgnoreRevocation = value; }
    const std::string& getWebSocketSecureOptions() const { return _s.webSocketSecureOptions; }
    void setWebSocketSecureOptions(const std::string& value) { _s.webSocketSecureOptions = value; }
    const std::string& getWebSocketCipherSuites() const { return _s.webSocketCipherSuites; }
    void setWebSocketCipherSuites(const std::string& value) { _s.webSocketCipherSuites = value; }
    const std::string& getWebSocketCipherList() const { return _s.webSocketCipherList; }
    void setWebSocketCipherList(const std::string& value) { _s.webSocketCipherList = value; }
    const std::string& getWebSocketCAFilePath() const { return _s.webSocketCAFilePath; }
    void setWebSocketCAFilePath(const std::string& value) { _s.webSocketCAFilePath = value; }
    bool isWebSocketProxyDirect() const { return _s.webSocketProxyDirect; }
    void setWebSocketProxyDirect(bool value) { _s.webSocketProxyDirect = value; }
    const std::string& getWebSocketProxy() const { return _s.webSocketProxy; }
    void setWebSocketProxy(const std::string& value) { _s.webSocketProxy = value; }
    const std::string& getWebSocketProxyBypassList() const { return _s.webSocketProxyBypassList; }
    void setWebSocketProxyBypassList(const std::string& value) { _s.webSocketProxyBypassList = value; }
    bool isIgnoreCertCNInvalid() const { return _s.ignoreCertCNInvalid; }
    void setIgnoreCertCNInvalid(bool value) { _s.ignoreCertCNInvalid = value; }
    bool isIgnoreCertDateAndTimeInvalid() const { return _s.ignoreCertDateAndTimeInvalid; }
    void setIgnoreCertDateAndTimeInvalid(bool value) { _s.ignoreCertDateAndTimeInvalid = value; }
    bool isIgnoreUnknownCA() const { return _s.ignoreUnknownCA; }
    void setIgnoreUnknownCA(bool value) { _s.ignoreUnknownCA = value; }
    bool isIgnoreRevocation() const { return _s.ignoreRevocation; }
    void setIgnoreRevocation(bool value) { _s.ignoreRevocation = value; }
    bool isAtomicLikeSavingOverwriteTemporaryFile() const { return _s.atomicLikeSavingOverwriteTemporaryFile; }
    void setAtomicLikeSavingOverwriteTemporaryFile(bool value) { _s.atomicLikeSavingOverwriteTemporaryFile = value; }
    bool isDisableDataIntegrityChecking() const { return _s.disableDataIntegrityChecking; }
    void setDisableDataIntegrityChecking(bool value) { _s.disableDataIntegrityChecking = value; }
    bool isAcceptDataIntegrityCheckingOnRejection() const { return _s.acceptDataIntegrityCheckingOnRejection; }
    void setAcceptDataIntegrityCheckingOnRejection(bool value) { _s.acceptDataIntegrityCheckingOnRejection = value; }
    int32_t getStrictHostKeyChecking() const { return _s.strictHostKeyChecking; }
    void setStrictHostKeyChecking(int32_t value) { _s.strictHostKeyChecking = value; }
    bool isMultiRun() const { return _s.multiRun; }
    void setMultiRun(bool value) { _s.multiRun = value; }
    const std::string& getMultiRunIdentifier() const { return _s.multiRunIdentifier; }
    void setMultiRunIdentifier(const std::string& value) { _s.multiRunIdentifier = value; }
    bool isOutputLogging() const { return _s.outputLogging; }
    void setOutputLogging(bool value) { _s.outputLogging = value; }
    bool isOutOfOrderHeaderMessaging() const { return _s.outOfOrderHeaderMessaging; }
    void setOutOfOrderHeaderMessaging(bool value) { _s.outOfOrderHeaderMessaging = value; }
    bool isWaitForSecondaryChannelsStarted() const { return _s.waitForSecondaryChannelsStarted; }
    void setWaitForSecondaryChannelsStarted(bool value) { _s.waitForSecondaryChannelsStarted = value; }
    bool isSkipChunkSupplier() const { return _s.skipChunkSupplier; }
    void setSkipChunkSupplier(bool value) { _s.skipChunkSupplier = value; }
    uint32_t getSecondaryChannelConcurrentStartInterval() const { return _s.secondaryChannelConcurrentStartInterval; }
    void setSecondaryChannelConcurrentStartInterval(uint32_t value) {
        _s.secondaryChannelConcurrentStartInterval = value;
    }
    bool isValidateDocumentPointInCanonical() const { return _s.validateDocumentPointInCanonical; }
    void setValidateDocumentPointInCanonical(bool value) { _s.validateDocumentPointInCanonical = value; }
    int32_t getRunTimeLimitation() const { return _s.runTimeLimitation; }
    void setRunTimeLimitation(int32_t value) { _s.runTimeLimitation = value; }
    int32_t getMultipleConnectionDegreeMaximum() const { return _s.multipleConnectionDegreeMaximum; }
    void setMultipleConnectionDegreeMaximum(int32_t value) { _s.multipleConnectionDegreeMaximum = value; }
    bool isNoEarlierServerCompatibility() const { return _s.noEarlierServerCompatibility; }
    void setNoEarlierServerCompatibility(bool value) { _s.noEarlierServerCompatibility = value; }
    // Whether user-name protection and application isolation may be given
    // up for an earlier server that lacks them (a warning is logged when it
    // happens). Off: the session keeps a version that has them, which such a
    // server refuses.
    bool isEarlierServerSecurityDowngradeAllowed() const { return _s.earlierServerSecurityDowngradeAllowed; }
    void setEarlierServerSecurityDowngradeAllowed(bool value) { _s.earlierServerSecurityDowngradeAllowed = value; }
    const std::string& getWorkingDirectoryModifier() const { return _s.workingDirectoryModifier; }
    void setWorkingDirectoryModifier(const std::string& value) { _s.workingDirectoryModifier = value; }
    const std::string& getUserHomeDirectoryModifier() const { return _s.userHomeDirectoryModifier; }
    void setUserHomeDirectoryModifier(const std::string& value) { _s.userHomeDirectoryModifier = value; }

    // The seven settings of the measuring mode at once.
    void setNoApplicationIO(bool enable, uint32_t numberOfFiles, int64_t fileSize, uint32_t timeToMeasureInSec,
                            bool usingSpecialDevices, bool readingDevZero, bool readingDevZeroViaMmap);

    void addPrivateKeyFile(const std::string& path) { _s.privateKeyFiles.push_back(path); }
    const std::vector<std::string>& getPrivateKeyFiles() const { return _s.privateKeyFiles; }

    // Appends a new modifier owned by the set; an empty name throws
    // SefoIllegalArgumentException.
    void addEnvironmentVariableModifier(uint8_t command, bool overwrite, const std::string& name,
                                        const std::string& value);
    bool hasEnvironmentVariableModifiers() const { return !_modifiers.empty(); }
    // Readers reset first: the cursor of a new or copied set stands nowhere.
    void resetEnvironmentVariableModifierIterator() { _cursor = 0; }
    bool hasNextEnvironmentVariableModifier() const { return _cursor && *_cursor < _modifiers.size(); }
    // Copies the modifier under the cursor out and advances; none there
    // throws SefoIllegalStateException.
    void nextEnvironmentVariableModifier(uint8_t& command, bool& overwrite, std::string& name, std::string& value);

    // A copy of the time (without its zone name), or none for null.
    void setRunUntil(const struct tm* time);
    // False when no time is stored or out is null.
    bool queryRunUntil(struct tm* out) const;

protected:
    // This class's part of the deep copy, then the common part.
    void _copyInDeep(const ZyrnInitiatorProperties& other);
    void _destruct();

private:
    // Overwrites the passphrase before its storage is reused or released.
    void _wipePassphrase();

    struct Settings {
        std::string host;
        uint16_t port = 0;
        std::string transportProto;
        bool noApplicationIO = false;
        uint32_t noApplicationIONumberOfFiles = 0;
        int64_t noApplicationIOFileSize = 0;
        uint32_t noApplicationIOTimeToMeasureInSec = 0;
        bool noApplicationIOUsingSpecialDevices = false;
        bool noApplicationIOReadingDevZero = false;
        bool noApplicationIOReadingDevZeroViaMmap = false;
        bool noContentTransmission = false;
        bool compress = false;
        bool compressHeader = false;
        bool compressContent = false;
        int32_t compressLevel = -1;
        std::string privateKeySearchDir;
        std::string privateKeyFileSelector;
        std::string username;
        std::string passphrase;
        bool sshKeyAgent = false;
        bool privateKeyFileBoundSshKeyAgent = false;
        int32_t numberOfPasswordPrompts = 0;
        uint16_t kelvPort = 0;
        std::string kelvCongControl;
        int64_t kelvSendingBufferSize = 0;
        int64_t kelvReceivingBufferSize = 0;
        int32_t kelvMss = 0;
        uint64_t kelvExtensionBufferSize = 0;
        bool kelvPaceControl = false;
        bool webSocketNoSecure = false;
        bool webSocketSecureIgnoreCertCNInvalid = false;
        bool webSocketSecureIgnoreCertDateAndTimeInvalid = false;
        bool webSocketSecureIgnoreUnknownCA = false;
        bool webSocketSecureIgnoreRevocation = false;
        std::string webSocketSecureOptions;
        std::string webSocketCipherSuites;
        std::string webSocketCipherList;
        std::string webSocketCAFilePath;
        bool webSocketProxyDirect = false;
        std::string webSocketProxy;
        std::string webSocketProxyBypassList;
        bool ignoreCertCNInvalid = false;
        bool ignoreCertDateAndTimeInvalid = false;
        bool ignoreUnknownCA = false;
        bool ignoreRevocation = false;
        bool atomicLikeSavingOverwriteTemporaryFile = false;
        bool disableDataIntegrityChecking = false;
        bool acceptDataIntegrityCheckingOnRejection = false;
        int32_t strictHostKeyChecking = 0;
        bool multiRun = false;
        std::string multiRunIdentifier;
        bool outputLogging = false;
        bool outOfOrderHeaderMessaging = false;
        bool waitForSecondaryChannelsStarted = false;
        bool skipChunkSupplier = false;
        uint32_t secondaryChannelConcurrentStartInterval = 0;
        bool validateDocumentPointInCanonical = false;
        int32_t runTimeLimitation = 0;
        int32_t multipleConnectionDegreeMaximum = 0;
        bool noEarlierServerCompatibility = false;
        bool earlierServerSecurityDowngradeAllowed = false;
        std::string workingDirectoryModifier;
        std::string userHomeDirectoryModifier;
        std::vector<std::string> privateKeyFiles;
        std::optional<struct tm> runUntil;
    };

    Settings _s;
    std::vector<std::unique_ptr<ZyrnEnvironmentVariableModifier>> _modifiers;
    std::optional<size_t> _cursor;
};

}  // namespace _zyr::node
