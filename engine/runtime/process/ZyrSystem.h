#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/runtime/statistics/ZyrSystemStatistics.h"
#include "engine/runtime/owners-and-modes/ZyruUnixUserGroupNamePatternList.h"

namespace _zyr::auth {
class ZyrsaUnixGroupsResolver;
}
namespace _zyr::util {
class ZyruProcessorAffinityManager;
}
namespace _zyr::_rt {

class ZyrMemoryManager;
class ZyrVersionNegotiator;
// Handlers a derived daemon system supplies; this system has none.
class ZyrFileOperationLogHandler;
class ZyrApplicationStatisticsLogHandler;

// The engine's process-wide system object: host encoding, payload buffers,
// byte counters, processor affinity, separation settings and the login
// check. One instance exists while the runtime is up; the engine reaches it
// through the static operations.
class ZyrSystem {
public:
    // Group ids asked of the groups resolver at most.
    static constexpr int MAX_GROUPS = 1000;

    // ---- life cycle and encoding ----
    static void init();
    static void __init(bool daemon);
    static void setup(uint32_t affinity1, uint32_t affinity2, bool kelvVerbose);
    static void teardown();
    static bool isDaemon();
    // The instance, or null.
    static ZyrSystem* _getInstance();
    static void initHostEncoding() noexcept;
    static void queryHostEncoding(std::string& out);
    static void setHostEncoding(const std::string& codePage);
    static void setupLocale();
    static void _setupLocale();
    static void disableMemoryManager();

    // ---- payload buffers ----
    static void* acquirePayloadBuffer(size_t size);
    static void* tryToAcquirePayloadBuffer(size_t size, bool* granted, size_t alignment);
    // After a try that was not granted: waits at most 16 ms for a buffer to
    // be given back.
    static void waitForPayloadBuffer();
    static void releasePayloadBuffer(void* buffer);
    static bool reservePayloadBuffer(int64_t size);
    static void releasePayloadBufferReservation(int64_t size);

    // ---- counters, separation settings, hooks ----
    static void updateTx(uint64_t bytes);
    static void updateRx(uint64_t bytes);
    static void updateTxAcquired(uint64_t bytes);
    static void updateRxAcquired(uint64_t bytes);
    static bool usePrivilegeSeparation();
    static bool useProcessSeparation();
    static bool isProcessSeparationInitialized();
    static const char* getProcessSeparationCommand();
    static uint32_t getMinimumUIDPrivilegeSeparation();
    static uint32_t getMinimumGIDPrivilegeSeparation();
    static bool isStatLogPerUserInPrivilegeSeparation();
    static ZyrFileOperationLogHandler* s_getFileOperationLogHandler();
    static ZyrApplicationStatisticsLogHandler* s_getApplicationStatisticsLogHandler();
    static bool canPrivilegeSeparationWithoutSupplementalGroup();
    static bool canPrivilegeSeparationByUID(uid_t uid);
    static bool canPrivilegeSeparationByGID(gid_t gid);
    static bool canLogin(const std::string& userName, const uint8_t* address, size_t addressLength);
    static void resetProcessShared() noexcept;

    // ---- protocol versions ----
    // The version range this side accepts for an offered version byte, and
    // whether it accepts the byte; both refuse an unsupported version.
    static uint16_t negotiate(uint8_t version);
    static bool validate(uint8_t version);

    // ---- affinity ----
    static bool hasNextKelvAffinityIndex();
    static uint16_t getNextKelvAffinityIndex();

    ZyrSystem(const ZyrSystem&) = delete;
    ZyrSystem& operator=(const ZyrSystem&) = delete;
    virtual ~ZyrSystem();

    virtual ZyrFileOperationLogHandler* _getFileOperationLogHandler();
    virtual ZyrApplicationStatisticsLogHandler* _getApplicationStatisticsLogHandler();

    // Instance set-up; the memory limit is in bytes, negative for none.
    void _setup(uint32_t affinity1, uint32_t affinity2, bool kelvVerbose, uint32_t minimumUID, uint32_t minimumGID,
                bool useProcessSeparation, bool processSeparationInitialized, bool usePrivilegeSeparation,
                bool withoutSupplementaryGroup, const std::string& processSeparationCommand, int64_t memoryLimit,
                bool statLogPerUser);
    // The set-up of an accepting server: the same, then the login lists,
    // the restrictions switch and the groups resolver (ownership taken).
    void _setup(uint32_t affinity1, uint32_t affinity2, bool kelvVerbose, uint32_t minimumUID, uint32_t minimumGID,
                bool useProcessSeparation, bool processSeparationInitialized, bool usePrivilegeSeparation,
                bool withoutSupplementaryGroup, const std::string& processSeparationCommand, int64_t memoryLimit,
                bool statLogPerUser, const _zyr::util::ZyruUnixUserGroupNamePatternList& allowUsers,
                const _zyr::util::ZyruUnixUserGroupNamePatternList& allowGroups,
                const _zyr::util::ZyruUnixUserGroupNamePatternList& denyUsers,
                const _zyr::util::ZyruUnixUserGroupNamePatternList& denyGroups, bool loginRestrictions,
                _zyr::auth::ZyrsaUnixGroupsResolver* groupsResolver);

    void* _acquirePayloadBuffer(size_t size);
    void* _tryToAcquirePayloadBuffer(size_t size, bool* granted, size_t alignment);
    void _releasePayloadBuffer(void* buffer);
    bool _reservePayloadBuffer(int64_t size);
    void _releasePayloadBufferReservation(int64_t size);
    uint16_t _negotiate(uint8_t version);
    bool _validate(uint8_t version);
    bool _hasNextKelvAffinityIndex();
    uint16_t _getNextKelvAffinityIndex();
    void _updateTx(uint64_t bytes);
    void _updateRx(uint64_t bytes);
    void _updateTxAcquired(uint64_t bytes);
    void _updateRxAcquired(uint64_t bytes);
    bool _usePrivilegeSeparation() const;
    bool _useProcessSeparation() const;
    bool _isProcessSeparationInitialized() const;
    const char* _getProcessSeparationCommand() const;
    uint32_t _getMinimumUIDPrivilegeSeparation() const;
    uint32_t _getMinimumGIDPrivilegeSeparation() const;
    bool _isStatLogPerUserInPrivilegeSeparation() const;
    bool _canPrivilegeSeparationWithoutSupplementalGroup() const;
    bool _canPrivilegeSeparationByUID(uid_t uid) const;
    bool _canPrivilegeSeparationByGID(gid_t gid) const;
    bool _canLogin(const std::string& userName, const uint8_t* address, size_t addressLength);
    void _resetProcessShared() noexcept;
    void _teardown();
    ZyrSystemStatistics& _getStatistics() { return _statistics; }
    ZyrMemoryManager* _getMemoryManager() { return _memoryManager; }
    void _checkUnixGroupsResolver() const;

protected:
    ZyrSystem() = default;

private:
    static ZyrSystem* _requireInstance(int32_t line);
    ZyrMemoryManager& _requireMemoryManager(int32_t line);
    _zyr::util::ZyruProcessorAffinityManager& _requireAffinityManager(int32_t line);
    ZyrVersionNegotiator& _requireVersionManager(int32_t line);
    void _fetchUsernameAndGroups(const std::string& userName, std::string& name, std::vector<std::string>& groups);
    bool _checkLoginLists(const std::string& name, const std::vector<std::string>& groups, const uint8_t* address,
                          size_t addressLength);

    static std::atomic<ZyrSystem*> SYSTEM_;
    static std::atomic<bool> IS_DAEMON_;
    static std::atomic<bool> IS_MEM_MAN_DISABLED_;
    static std::atomic<bool> IS_MEM_MAN_PAYLOAD_RESRV_DISABLED_;

    bool _processSeparationInitialized = false;
    bool _useProcessSeparationFlag = false;
    bool _usePrivilegeSeparationFlag = false;
    bool _withoutSupplementaryGroup = false;
    char* _processSeparationCommand = nullptr;
    ZyrMemoryManager* _memoryManager = nullptr;
    ZyrVersionNegotiator* _versionManager = nullptr;
    _zyr::util::ZyruProcessorAffinityManager* _affinityManager = nullptr;
    uint32_t _minimumUID = 1;
    uint32_t _minimumGID = 1;
    bool _statLogPerUser = false;
    _zyr::util::ZyruUnixUserGroupNamePatternList _allowUsers;
    _zyr::util::ZyruUnixUserGroupNamePatternList _allowGroups;
    _zyr::util::ZyruUnixUserGroupNamePatternList _denyUsers;
    _zyr::util::ZyruUnixUserGroupNamePatternList _denyGroups;
    bool _loginRestrictions = false;
    std::mutex _loginLock;
    _zyr::auth::ZyrsaUnixGroupsResolver* _groupsResolver = nullptr;
    ZyrSystemStatistics _statistics;
};

}  // namespace _zyr::_rt
