#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnProperties.h"

namespace _zyr::node {

// The configuration of the accepting side of a session: host encoding and
// idle time-out, authentication policy, privilege separation with its
// umasks, authorized keys, server key and certificate files, connection
// limits, its own logs, the callback script, and the document roots of the
// common set. It keeps a system-statistics flag of its own, which the common
// accessors address. Setters store what they are given; copies are deep.
class ZyrnResponderProperties : public ZyrnProperties {
public:
    ZyrnResponderProperties() = default;
    ZyrnResponderProperties(const ZyrnResponderProperties& other);
    ZyrnResponderProperties& operator=(const ZyrnResponderProperties& other);
    ~ZyrnResponderProperties() override;

    ZyrnResponderProperties* createClone() const override;
    // Both refuse with ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void exportViaIPCIOFilterEx(_zyr::ipc::ZyrInterProcessIOFilter* filter);

    bool isStatisticsLogSystem() const override { return _s.statisticsLogSystem; }
    void setStatisticsLogSystem(bool record) override { _s.statisticsLogSystem = record; }

    const std::string& getHostEncoding() const { return _s.hostEncoding; }
    void setHostEncoding(const std::string& value) { _s.hostEncoding = value; }
    uint32_t getIdleTimeout() const { return _s.idleTimeout; }
    void setIdleTimeout(uint32_t value) { _s.idleTimeout = value; }
    int32_t getMaximumAuthenticationTries() const { return _s.maximumAuthenticationTries; }
    void setMaximumAuthenticationTries(int32_t value) { _s.maximumAuthenticationTries = value; }
    bool isPerformDefaultAuthenticationOnUserNotFound() const { return _s.performDefaultAuthenticationOnUserNotFound; }
    void setPerformDefaultAuthenticationOnUserNotFound(bool value) {
        _s.performDefaultAuthenticationOnUserNotFound = value;
    }
    bool isPerformSystemAuthenticationRegardlessUsers() const { return _s.performSystemAuthenticationRegardlessUsers; }
    void setPerformSystemAuthenticationRegardlessUsers(bool value) {
        _s.performSystemAuthenticationRegardlessUsers = value;
    }
    bool isUserDirectoryFallbackAvailable() const { return _s.userDirectoryFallbackAvailable; }
    void setUserDirectoryFallbackAvailable(bool value) { _s.userDirectoryFallbackAvailable = value; }
    bool isRejectOnUserHomeDirectoryNotFound() const { return _s.rejectOnUserHomeDirectoryNotFound; }
    void setRejectOnUserHomeDirectoryNotFound(bool value) { _s.rejectOnUserHomeDirectoryNotFound = value; }
    bool isUsePrivilegeSeparation() const { return _s.usePrivilegeSeparation; }
    void setUsePrivilegeSeparation(bool value) { _s.usePrivilegeSeparation = value; }
    bool isUseProcessSeparation() const { return _s.useProcessSeparation; }
    void setUseProcessSeparation(bool value) { _s.useProcessSeparation = value; }
    bool isNoSupplementalGroupInPrivilegeSeparation() const { return _s.noSupplementalGroupInPrivilegeSeparation; }
    void setNoSupplementalGroupInPrivilegeSeparation(bool value) {
        _s.noSupplementalGroupInPrivilegeSeparation = value;
    }
    bool isAllowDenyUsersGroupsConfigured() const { return _s.allowDenyUsersGroupsConfigured; }
    void setAllowDenyUsersGroupsConfigured(bool value) { _s.allowDenyUsersGroupsConfigured = value; }
    uint32_t getPrivilegeSeparationMinimumTargetUID() const { return _s.privilegeSeparationMinimumTargetUID; }
    void setPrivilegeSeparationMinimumTargetUID(uint32_t value) { _s.privilegeSeparationMinimumTargetUID = value; }
    uint32_t getPrivilegeSeparationMinimumTargetGID() const { return _s.privilegeSeparationMinimumTargetGID; }
    void setPrivilegeSeparationMinimumTargetGID(uint32_t value) { _s.privilegeSeparationMinimumTargetGID = value; }
    const std::string& getPrivilegeSeparationUser() const { return _s.privilegeSeparationUser; }
    void setPrivilegeSeparationUser(const std::string& value) { _s.privilegeSeparationUser = value; }
    uint16_t getPrivilegeSeparationUmask() const { return _s.privilegeSeparationUmask; }
    void setPrivilegeSeparationUmask(uint16_t value) { _s.privilegeSeparationUmask = value; }
    // Present from the setter on, even with 0; cleared to 0 and absent.
    void setPrivilegeSeparationUmaskDir(uint16_t umask) {
        _s.privilegeSeparationUmaskDir = umask;
        _s.privilegeSeparationUmaskDirPresent = true;
    }
    void clearPrivilegeSeparationUmaskDir() {
        _s.privilegeSeparationUmaskDir = 0;
        _s.privilegeSeparationUmaskDirPresent = false;
    }
    bool hasPrivilegeSeparationUmaskDir() const { return _s.privilegeSeparationUmaskDirPresent; }
    uint16_t getPrivilegeSeparationUmaskDir() const { return _s.privilegeSeparationUmaskDir; }
    uint16_t getPrivilegeSeparationUmaskAnonymous() const { return _s.privilegeSeparationUmaskAnonymous; }
    void setPrivilegeSeparationUmaskAnonymous(uint16_t value) { _s.privilegeSeparationUmaskAnonymous = value; }
    // Present from the setter on, even with 0; cleared to 0 and absent.
    void setPrivilegeSeparationUmaskAnonymousDir(uint16_t umask) {
        _s.privilegeSeparationUmaskAnonymousDir = umask;
        _s.privilegeSeparationUmaskAnonymousDirPresent = true;
    }
    void clearPrivilegeSeparationUmaskAnonymousDir() {
        _s.privilegeSeparationUmaskAnonymousDir = 0;
        _s.privilegeSeparationUmaskAnonymousDirPresent = false;
    }
    bool hasPrivilegeSeparationUmaskAnonymousDir() const { return _s.privilegeSeparationUmaskAnonymousDirPresent; }
    uint16_t getPrivilegeSeparationUmaskAnonymousDir() const { return _s.privilegeSeparationUmaskAnonymousDir; }
    // Always false under privilege separation.
    bool isApplyUserPermission() const { return !_s.usePrivilegeSeparation && _s.applyUserPermission; }
    void setApplyUserPermission(bool value) { _s.applyUserPermission = value; }
    const std::string& getAuthorizedKeySearchDirectory() const { return _s.authorizedKeySearchDirectory; }
    void setAuthorizedKeySearchDirectory(const std::string& value) { _s.authorizedKeySearchDirectory = value; }
    const std::string& getAuthorizedKeysCommand() const { return _s.authorizedKeysCommand; }
    void setAuthorizedKeysCommand(const std::string& value) { _s.authorizedKeysCommand = value; }
    const std::string& getAuthorizedKeysCommandArgs() const { return _s.authorizedKeysCommandArgs; }
    void setAuthorizedKeysCommandArgs(const std::string& value) { _s.authorizedKeysCommandArgs = value; }
    const std::string& getAuthorizedKeysCommandUser() const { return _s.authorizedKeysCommandUser; }
    void setAuthorizedKeysCommandUser(const std::string& value) { _s.authorizedKeysCommandUser = value; }
    const std::string& getUsersFile() const { return _s.usersFile; }
    void setUsersFile(const std::string& value) { _s.usersFile = value; }
    const std::string& getPasswdFile() const { return _s.passwdFile; }
    void setPasswdFile(const std::string& value) { _s.passwdFile = value; }
    bool isUseServerCertificateSecurity() const { return _s.useServerCertificateSecurity; }
    void setUseServerCertificateSecurity(bool value) { _s.useServerCertificateSecurity = value; }
    const std::string& getServerPrivateKeyFile() const { return _s.serverPrivateKeyFile; }
    void setServerPrivateKeyFile(const std::string& value) { _s.serverPrivateKeyFile = value; }
    const std::string& getServerCertificateFile() const { return _s.serverCertificateFile; }
    void setServerCertificateFile(const std::string& value) { _s.serverCertificateFile = value; }
    const std::string& getServerCertificateChainFile() const { return _s.serverCertificateChainFile; }
    void setServerCertificateChainFile(const std::string& value) { _s.serverCertificateChainFile = value; }
    bool isRequireDataIntegrityChecking() const { return _s.requireDataIntegrityChecking; }
    void setRequireDataIntegrityChecking(bool value) { _s.requireDataIntegrityChecking = value; }
    uint64_t getMaximumTotalBufferSize() const { return _s.maximumTotalBufferSize; }
    void setMaximumTotalBufferSize(uint64_t value) { _s.maximumTotalBufferSize = value; }
    uint64_t getMaximumTotalConnection() const { return _s.maximumTotalConnection; }
    void setMaximumTotalConnection(uint64_t value) { _s.maximumTotalConnection = value; }
    uint64_t getMaximumTCPConnection() const { return _s.maximumTCPConnection; }
    void setMaximumTCPConnection(uint64_t value) { _s.maximumTCPConnection = value; }
    uint64_t getMaximumUDPConnection() const { return _s.maximumUDPConnection; }
    void setMaximumUDPConnection(uint64_t value) { _s.maximumUDPConnection = value; }
    uint64_t getMaximumHTTPWSConnection() const { return _s.maximumHTTPWSConnection; }
    void setMaximumHTTPWSConnection(uint64_t value) { _s.maximumHTTPWSConnection = value; }
    uint64_t getMaximumConnectionPerUser() const { return _s.maximumConnectionPerUser; }
    void setMaximumConnectionPerUser(uint64_t value) { _s.maximumConnectionPerUser = value; }
    uint64_t getMaximumConnectionPerSec() const { return _s.maximumConnectionPerSec; }
    void setMaximumConnectionPerSec(uint64_t value) { _s.maximumConnectionPerSec = value; }
    const std::string& getSystemLogPath() const { return _s.systemLogPath; }
    void setSystemLogPath(const std::string& value) { _s.systemLogPath = value; }
    int32_t getSystemLogLevel() const { return _s.systemLogLevel; }
    void setSystemLogLevel(int32_t value) { _s.systemLogLevel = value; }
    bool isInvestigation() const { return _s.investigation; }
    void setInvestigation(bool value) { _s.investigation = value; }
    int32_t getSyslogOptions() const { return _s.syslogOptions; }
    void setSyslogOptions(int32_t value) { _s.syslogOptions = value; }
    int32_t getSyslogFacility() const { return _s.syslogFacility; }
    void setSyslogFacility(int32_t value) { _s.syslogFacility = value; }
    bool isForeground() const { return _s.foreground; }
    void setForeground(bool value) { _s.foreground = value; }
    bool isFileOperationLog() const { return _s.fileOperationLog; }
    void setFileOperationLog(bool value) { _s.fileOperationLog = value; }
    const std::string& getFileOperationLogPath() const { return _s.fileOperationLogPath; }
    void setFileOperationLogPath(const std::string& value) { _s.fileOperationLogPath = value; }
    bool isEnsureDestinationInFileTransfer() const { return _s.ensureDestinationInFileTransfer; }
    void setEnsureDestinationInFileTransfer(bool value) { _s.ensureDestinationInFileTransfer = value; }
    bool isStatLogPerUserInPrivilegeSeparation() const { return _s.statLogPerUserInPrivilegeSeparation; }
    void setStatLogPerUserInPrivilegeSeparation(bool value) { _s.statLogPerUserInPrivilegeSeparation = value; }

    void addAuthorizedKeyFile(const std::string& path) { _s.authorizedKeyFiles.push_back(path); }
    const std::vector<std::string>& getAuthorizedKeyFiles() const { return _s.authorizedKeyFiles; }

    // The rolling settings of the three logs, set five at a time.
    bool isSystemLogRollingInFileSize() const { return _s.systemLogRolling.inFileSize; }
    bool isSystemLogRollingInDatePattern() const { return _s.systemLogRolling.inDatePattern; }
    int64_t getSystemLogRollingFileSize() const { return _s.systemLogRolling.fileSize; }
    int32_t getSystemLogRollingFileSizeNumberOfbackups() const { return _s.systemLogRolling.numberOfBackups; }
    const std::string& getSystemLogRollingDatePattern() const { return _s.systemLogRolling.datePattern; }
    void setSystemLogRolling(bool inFileSize, bool inDatePattern, int64_t fileSize, int32_t numberOfBackups,
                             const std::string& datePattern) {
        _s.systemLogRolling = Rolling{inFileSize, inDatePattern, fileSize, numberOfBackups, datePattern};
    }
    bool isStatisticsLogSystemRollingInFileSize() const { return _s.statisticsLogSystemRolling.inFileSize; }
    bool isStatisticsLogSystemRollingInDatePattern() const { return _s.statisticsLogSystemRolling.inDatePattern; }
    int64_t getStatisticsLogSystemRollingFileSize() const { return _s.statisticsLogSystemRolling.fileSize; }
    int32_t getStatisticsLogSystemRollingFileSizeNumberOfbackups() const {
        return _s.statisticsLogSystemRolling.numberOfBackups;
    }
    const std::string& getStatisticsLogSystemRollingDatePattern() const {
        return _s.statisticsLogSystemRolling.datePattern;
    }
    void setStatisticsLogSystemRolling(bool inFileSize, bool inDatePattern, int64_t fileSize, int32_t numberOfBackups,
                                       const std::string& datePattern) {
        _s.statisticsLogSystemRolling = Rolling{inFileSize, inDatePattern, fileSize, numberOfBackups, datePattern};
    }
    bool isFileOperationLogRollingInFileSize() const { return _s.fileOperationLogRolling.inFileSize; }
    bool isFileOperationLogRollingInDatePattern() const { return _s.fileOperationLogRolling.inDatePattern; }
    int64_t getFileOperationLogRollingFileSize() const { return _s.fileOperationLogRolling.fileSize; }
    int32_t getFileOperationLogRollingFileSizeNumberOfbackups() const {
        return _s.fileOperationLogRolling.numberOfBackups;
    }
    const std::string& getFileOperationLogRollingDatePattern() const { return _s.fileOperationLogRolling.datePattern; }
    void setFileOperationLogRolling(bool inFileSize, bool inDatePattern, int64_t fileSize, int32_t numberOfBackups,
                                    const std::string& datePattern) {
        _s.fileOperationLogRolling = Rolling{inFileSize, inDatePattern, fileSize, numberOfBackups, datePattern};
    }

    // The six callback-script settings, set together.
    void setCallbackScript(bool using_, const std::string& path, const std::string& dataStorePath, bool homeIsolation,
                           bool homeIsolationLogical, bool noSymbolicLink);
    bool isUsingCallbackScript() const { return _s.usingCallbackScript; }
    const std::string& getCallbackScriptPath() const { return _s.callbackScriptPath; }
    const std::string& getCallbackScriptDataStorePath() const { return _s.callbackScriptDataStorePath; }
    bool getCallbackScriptHomeIsolation() const { return _s.callbackScriptHomeIsolation; }
    bool getCallbackScriptHomeIsolationLogical() const { return _s.callbackScriptHomeIsolationLogical; }
    bool getCallbackScriptNoSymbolicLink() const { return _s.callbackScriptNoSymbolicLink; }

private:
    struct Rolling {
        bool inFileSize = false;
        bool inDatePattern = false;
        int64_t fileSize = 0;
        int32_t numberOfBackups = 0;
        std::string datePattern;
    };

    struct Settings {
        std::string hostEncoding;
        uint32_t idleTimeout = 0;
        int32_t maximumAuthenticationTries = 0;
        bool performDefaultAuthenticationOnUserNotFound = false;
        bool performSystemAuthenticationRegardlessUsers = false;
        bool userDirectoryFallbackAvailable = false;
        bool rejectOnUserHomeDirectoryNotFound = false;
        bool usePrivilegeSeparation = false;
        bool useProcessSeparation = false;
        bool noSupplementalGroupInPrivilegeSeparation = false;
        bool allowDenyUsersGroupsConfigured = false;
        uint32_t privilegeSeparationMinimumTargetUID = 0;
        uint32_t privilegeSeparationMinimumTargetGID = 0;
        std::string privilegeSeparationUser;
        uint16_t privilegeSeparationUmask = 0;
        uint16_t privilegeSeparationUmaskDir = 0;
        bool privilegeSeparationUmaskDirPresent = false;
        uint16_t privilegeSeparationUmaskAnonymous = 0;
        uint16_t privilegeSeparationUmaskAnonymousDir = 0;
        bool privilegeSeparationUmaskAnonymousDirPresent = false;
        bool applyUserPermission = false;
        std::string authorizedKeySearchDirectory;
        std::string authorizedKeysCommand;
        std::string authorizedKeysCommandArgs;
        std::string authorizedKeysCommandUser;
        std::string usersFile;
        std::string passwdFile;
        bool useServerCertificateSecurity = false;
        std::string serverPrivateKeyFile;
        std::string serverCertificateFile;
        std::string serverCertificateChainFile;
        bool requireDataIntegrityChecking = false;
        uint64_t maximumTotalBufferSize = 0;
        uint64_t maximumTotalConnection = 0;
        uint64_t maximumTCPConnection = 0;
        uint64_t maximumUDPConnection = 0;
        uint64_t maximumHTTPWSConnection = 0;
        uint64_t maximumConnectionPerUser = 0;
        uint64_t maximumConnectionPerSec = 0;
        std::string systemLogPath;
        int32_t systemLogLevel = 0;
        bool investigation = false;
        int32_t syslogOptions = 0;
        int32_t syslogFacility = 0;
        bool foreground = false;
        bool fileOperationLog = false;
        std::string fileOperationLogPath;
        bool ensureDestinationInFileTransfer = false;
        bool statLogPerUserInPrivilegeSeparation = false;
        std::vector<std::string> authorizedKeyFiles;
        Rolling systemLogRolling;
        bool statisticsLogSystem = false;
        Rolling statisticsLogSystemRolling;
        Rolling fileOperationLogRolling;
        bool usingCallbackScript = false;
        std::string callbackScriptPath;
        std::string callbackScriptDataStorePath;
        bool callbackScriptHomeIsolation = false;
        bool callbackScriptHomeIsolationLogical = false;
        bool callbackScriptNoSymbolicLink = false;
    };

    Settings _s;
};

}  // namespace _zyr::node
