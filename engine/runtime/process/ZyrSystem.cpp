/*
 * Holds the one runtime object of the process and the static entry points that lead to it. init or
 * __init chooses the mode, setup creates the object, and teardown releases it. Most static methods
 * look at the daemon flag and then forward to an underscored method of the object; outside daemon
 * mode they answer with a neutral value or throw. Payload buffers come from the memory manager in
 * daemon mode and from the heap otherwise, so the mode flags must not change while buffers are
 * out. Login checks combine the user's groups with the deny and allow lists under a lock.
 */
#include "engine/runtime/process/ZyrSystem.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "engine/runtime/ZyrEngineServices.h"
#include "engine/runtime/logging/ZyrLog.h"
#include "engine/runtime/interprocess/ZyrMemoryManager.h"
#include "engine/runtime/interprocess/ZyrPayloadSpares.h"
#include "engine/runtime/ZyrVersionNegotiator.h"
#include "engine/runtime/process/ZyruProcessorAffinityManager.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "engine/runtime/owners-and-modes/ZyrsaUnixGroupsResolver.h"
#include "sefo/_std/log.h"
#include "sefo/_std/uprof/uprof.h"
#include "sefo/lang/codepage.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/string.h"

namespace _zyr::_rt {

namespace {

const char* const CLAZZ = "_zyr::_rt::ZyrSystem";
const char* const NOT_INITIALIZED = "System is not initialized yet.";

// Daemon mode as far as payload buffers are concerned.
bool payloadFromManager(bool daemon, bool disabled) {
    return daemon && !disabled;
}

// The payload buffers of a process that does without the memory manager:
// the heap's, with the large ones given back kept for the next chunks. Never
// destroyed, so that a buffer given back late at exit is still taken.
struct HeapPayloads {
    // Guards spares; the two functions below hold it for each call of take and keep.
    std::mutex lock;
    ZyrPayloadSpares spares;
};

HeapPayloads& heapPayloads() {
    // A function-local static is initialised once even if several threads arrive first.
    static HeapPayloads* const payloads = new HeapPayloads();
    return *payloads;
}

void* heapPayloadAcquire(size_t size) {
    // mayServe is asked before the lock is taken, so a size that the spares do not handle costs no
    // locking. When take has nothing to give, the lock is dropped before memory is allocated.
    if (ZyrPayloadSpares::mayServe(size)) {
        HeapPayloads& payloads = heapPayloads();
        const std::lock_guard<std::mutex> held(payloads.lock);
        if (void* spare = payloads.spares.take(size)) return spare;
    }
    return ZyrPayloadSpares::allocate(size);
}

void heapPayloadRelease(void* buffer) {
    // Mirrors the acquire side: a buffer that is not kept goes to std::free, and that happens
    // after the lock is dropped. ZyrPayloadSpares::allocate must therefore return memory that
    // std::free accepts.
    if (ZyrPayloadSpares::mayKeep(buffer)) {
        HeapPayloads& payloads = heapPayloads();
        const std::lock_guard<std::mutex> held(payloads.lock);
        if (payloads.spares.keep(buffer)) return;
    }
    std::free(buffer);
}

}  // namespace

std::atomic<ZyrSystem*> ZyrSystem::SYSTEM_{nullptr};
std::atomic<bool> ZyrSystem::IS_DAEMON_{false};
std::atomic<bool> ZyrSystem::IS_MEM_MAN_DISABLED_{false};
// Starts as true, so reservations are granted without asking the manager for as long as this stays
// set.
std::atomic<bool> ZyrSystem::IS_MEM_MAN_PAYLOAD_RESRV_DISABLED_{true};

// ---- life cycle and encoding ----

void ZyrSystem::init() {
    // Only forgets the pointer and frees nothing; deleting an existing object is the job of
    // teardown.
    SYSTEM_ = nullptr;
    IS_DAEMON_ = false;
}

// The daemon flag has to be right before the object is set up, because _setup passes it on when it
// creates the version negotiator.
void ZyrSystem::__init(bool daemon) {
    SYSTEM_ = nullptr;
    IS_DAEMON_ = daemon;
}

// Creates the object with plain defaults: minimum user and group id 1, no process or privilege
// separation, an empty command and a memory limit of -1. If an object exists already, the call
// returns and its arguments have no effect.
void ZyrSystem::setup(uint32_t affinity1, uint32_t affinity2, bool kelvVerbose) {
    if (SYSTEM_ != nullptr) return;
    ZyrSystem* system = nullptr;
    try {
        system = new ZyrSystem();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    // Stored before _setup runs, so an object whose _setup threw can still be found and freed by
    // teardown.
    SYSTEM_ = system;
    system->_setup(affinity1, affinity2, kelvVerbose, 1, 1, false, false, false, false, std::string(), -1, false);
}

// Helpers are torn down while the object is still whole, then it is deleted and the pointer
// cleared. A second call finds null and does nothing.
void ZyrSystem::teardown() {
    ZyrSystem* system = SYSTEM_;
    if (system == nullptr) return;
    system->_teardown();
    delete system;
    SYSTEM_ = nullptr;
}

bool ZyrSystem::isDaemon() {
    return IS_DAEMON_;
}

ZyrSystem* ZyrSystem::_getInstance() {
    return SYSTEM_;
}

void ZyrSystem::initHostEncoding() noexcept {
    try {
        sefo::_rt::_init_codepage();
    } catch (...) {
        // The code page keeps its built-in default.
    }
}

// A wide code page is refused with an exception, but out has been filled by then; callers should
// use it only after a normal return.
void ZyrSystem::queryHostEncoding(std::string& out) {
    sefo::_rt::_query_codepage(out);
    if (sefo::_rt::_is_widecodepage(out)) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

void ZyrSystem::setHostEncoding(const std::string& codePage) {
    // Tested before the code page is set, so a refused value leaves the current one in force.
    if (sefo::_rt::_is_widecodepage(codePage)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    sefo::_rt::_set_codepage(codePage);
}

void ZyrSystem::setupLocale() {
    _setupLocale();
}

// Affects the whole process. If the system lacks this locale, setlocale returns null and the
// previous locale stays; the result is ignored on purpose of continuing either way.
void ZyrSystem::_setupLocale() {
    (void)std::setlocale(LC_ALL, "en_US.UTF-8");
}

// Besides new requests, this flag steers where releasePayloadBuffer sends a buffer, so it belongs
// before the first acquire. It does not stop _setup from creating a manager.
void ZyrSystem::disableMemoryManager() {
    IS_MEM_MAN_DISABLED_ = true;
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "Memory manager was set to be disabled.");
}

// The line is that of the caller, passed as __LINE__, so the exception points to the entry point
// that was used too early and not to this helper. The three helpers below do the same for parts of
// the object.
ZyrSystem* ZyrSystem::_requireInstance(int32_t line) {
    ZyrSystem* system = SYSTEM_;
    if (system == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line, NOT_INITIALIZED);
    return system;
}

ZyrMemoryManager& ZyrSystem::_requireMemoryManager(int32_t line) {
    if (_memoryManager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    return *_memoryManager;
}

ZyrVersionNegotiator& ZyrSystem::_requireVersionManager(int32_t line) {
    if (_versionManager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    return *_versionManager;
}

_zyr::util::ZyruProcessorAffinityManager& ZyrSystem::_requireAffinityManager(int32_t line) {
    if (_affinityManager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    return *_affinityManager;
}

// ---- payload buffers ----

void* ZyrSystem::acquirePayloadBuffer(size_t size) {
    // The same test is made on release. A buffer taken from the heap must go back while the test
    // still says heap, and one from the manager while it still says manager.
    if (!payloadFromManager(IS_DAEMON_, IS_MEM_MAN_DISABLED_)) return heapPayloadAcquire(size);
    return _requireInstance(__LINE__)->_acquirePayloadBuffer(size);
}

// Tells two kinds of null apart through granted, which is why a null granted pointer is refused in
// both modes before anything is allocated.
void* ZyrSystem::tryToAcquirePayloadBuffer(size_t size, bool* granted, size_t alignment) {
    if (granted == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (!payloadFromManager(IS_DAEMON_, IS_MEM_MAN_DISABLED_)) {
        // Granted with null tells the caller that no buffer will come.
        *granted = true;
        return heapPayloadAcquire(size);
    }
    return _requireInstance(__LINE__)->_tryToAcquirePayloadBuffer(size, granted, alignment);
}

void ZyrSystem::waitForPayloadBuffer() {
    // Heap buffers have no shared limit to wait on, so the call returns at once.
    if (!payloadFromManager(IS_DAEMON_, IS_MEM_MAN_DISABLED_)) return;
    _requireInstance(__LINE__)->_requireMemoryManager(__LINE__)._waitForRelease();
}

void ZyrSystem::releasePayloadBuffer(void* buffer) {
    if (!payloadFromManager(IS_DAEMON_, IS_MEM_MAN_DISABLED_)) {
        heapPayloadRelease(buffer);
        return;
    }
    _requireInstance(__LINE__)->_releasePayloadBuffer(buffer);
}

// Without the manager a reservation is always granted and nothing is recorded; the matching
// release then has nothing to undo either.
bool ZyrSystem::reservePayloadBuffer(int64_t size) {
    if (!payloadFromManager(IS_DAEMON_, IS_MEM_MAN_DISABLED_)) return true;
    return _requireInstance(__LINE__)->_reservePayloadBuffer(size);
}

void ZyrSystem::releasePayloadBufferReservation(int64_t size) {
    if (!payloadFromManager(IS_DAEMON_, IS_MEM_MAN_DISABLED_)) return;
    _requireInstance(__LINE__)->_releasePayloadBufferReservation(size);
}

void* ZyrSystem::_acquirePayloadBuffer(size_t size) {
    return _requireMemoryManager(__LINE__)._malloc(size);
}

void* ZyrSystem::_tryToAcquirePayloadBuffer(size_t size, bool* granted, size_t alignment) {
    if (granted == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return _requireMemoryManager(__LINE__)._tryMalloc(size, alignment, granted);
}

void ZyrSystem::_releasePayloadBuffer(void* buffer) {
    _requireMemoryManager(__LINE__)._free(buffer);
}

bool ZyrSystem::_reservePayloadBuffer(int64_t size) {
    // The manager is looked up before the switch is read, so a missing manager throws even while
    // reservations are off.
    ZyrMemoryManager& manager = _requireMemoryManager(__LINE__);
    if (IS_MEM_MAN_PAYLOAD_RESRV_DISABLED_) return true;
    return manager._reserve(size);
}

void ZyrSystem::_releasePayloadBufferReservation(int64_t size) {
    ZyrMemoryManager& manager = _requireMemoryManager(__LINE__);
    if (IS_MEM_MAN_PAYLOAD_RESRV_DISABLED_) return;
    manager._releaseReservation(size);
}

// ---- counters ----

void ZyrSystem::updateTx(uint64_t bytes) {
    // Outside daemon mode traffic is not counted and the object is not needed. In daemon mode a
    // missing object throws; the three counters below behave alike.
    if (IS_DAEMON_) _requireInstance(__LINE__)->_updateTx(bytes);
}
void ZyrSystem::updateRx(uint64_t bytes) {
    if (IS_DAEMON_) _requireInstance(__LINE__)->_updateRx(bytes);
}
void ZyrSystem::updateTxAcquired(uint64_t bytes) {
    if (IS_DAEMON_) _requireInstance(__LINE__)->_updateTxAcquired(bytes);
}
void ZyrSystem::updateRxAcquired(uint64_t bytes) {
    if (IS_DAEMON_) _requireInstance(__LINE__)->_updateRxAcquired(bytes);
}

void ZyrSystem::_updateTx(uint64_t bytes) {
    _statistics.updateTx(bytes);
}
void ZyrSystem::_updateRx(uint64_t bytes) {
    _statistics.updateRx(bytes);
}
void ZyrSystem::_updateTxAcquired(uint64_t bytes) {
    _statistics.updateTxAcquired(bytes);
}
void ZyrSystem::_updateRxAcquired(uint64_t bytes) {
    _statistics.updateRxAcquired(bytes);
}

// ---- separation settings and hooks ----

bool ZyrSystem::usePrivilegeSeparation() {
    // The && stops at the daemon flag, so other processes get false without needing an object. In
    // daemon mode an object must exist, or the call throws.
    return IS_DAEMON_ && _requireInstance(__LINE__)->_usePrivilegeSeparation();
}
bool ZyrSystem::useProcessSeparation() {
    return IS_DAEMON_ && _requireInstance(__LINE__)->_useProcessSeparation();
}
bool ZyrSystem::isProcessSeparationInitialized() {
    return IS_DAEMON_ && _requireInstance(__LINE__)->_isProcessSeparationInitialized();
}
// The pointer belongs to the object and is valid until the next _setup or the destructor replaces
// or frees it. Outside daemon mode it is null, whereas a daemon without a command gets an empty
// string.
const char* ZyrSystem::getProcessSeparationCommand() {
    return IS_DAEMON_ ? _requireInstance(__LINE__)->_getProcessSeparationCommand() : nullptr;
}
uint32_t ZyrSystem::getMinimumUIDPrivilegeSeparation() {
    // There is no neutral minimum to report outside daemon mode, so this throws instead of
    // returning a number that could be taken for a setting.
    if (!IS_DAEMON_) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _requireInstance(__LINE__)->_getMinimumUIDPrivilegeSeparation();
}
uint32_t ZyrSystem::getMinimumGIDPrivilegeSeparation() {
    if (!IS_DAEMON_) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _requireInstance(__LINE__)->_getMinimumGIDPrivilegeSeparation();
}
bool ZyrSystem::isStatLogPerUserInPrivilegeSeparation() {
    return IS_DAEMON_ && _requireInstance(__LINE__)->_isStatLogPerUserInPrivilegeSeparation();
}
ZyrFileOperationLogHandler* ZyrSystem::s_getFileOperationLogHandler() {
    return IS_DAEMON_ ? _requireInstance(__LINE__)->_getFileOperationLogHandler() : nullptr;
}
ZyrApplicationStatisticsLogHandler* ZyrSystem::s_getApplicationStatisticsLogHandler() {
    return IS_DAEMON_ ? _requireInstance(__LINE__)->_getApplicationStatisticsLogHandler() : nullptr;
}
// From here on a missing object yields false instead of an exception: these methods answer whether
// something is permitted, and without settings the answer is no.
bool ZyrSystem::canPrivilegeSeparationWithoutSupplementalGroup() {
    ZyrSystem* system = SYSTEM_;
    return IS_DAEMON_ && system != nullptr && system->_canPrivilegeSeparationWithoutSupplementalGroup();
}
bool ZyrSystem::canPrivilegeSeparationByUID(uid_t uid) {
    ZyrSystem* system = SYSTEM_;
    return IS_DAEMON_ && system != nullptr && system->_canPrivilegeSeparationByUID(uid);
}
bool ZyrSystem::canPrivilegeSeparationByGID(gid_t gid) {
    ZyrSystem* system = SYSTEM_;
    return IS_DAEMON_ && system != nullptr && system->_canPrivilegeSeparationByGID(gid);
}
// Refuses outside daemon mode and before set-up. An admitted user has passed _canLogin, which
// applies the configured lists.
bool ZyrSystem::canLogin(const std::string& userName, const uint8_t* address, size_t addressLength) {
    ZyrSystem* system = SYSTEM_;
    return IS_DAEMON_ && system != nullptr && system->_canLogin(userName, address, addressLength);
}
void ZyrSystem::resetProcessShared() noexcept {
    if (!IS_DAEMON_) return;
    // Checks the pointer itself instead of calling _requireInstance, whose exception would end the
    // process when leaving a noexcept function.
    ZyrSystem* system = SYSTEM_;
    if (system != nullptr) system->_resetProcessShared();
}

bool ZyrSystem::_usePrivilegeSeparation() const {
    return _usePrivilegeSeparationFlag;
}
bool ZyrSystem::_useProcessSeparation() const {
    return _useProcessSeparationFlag;
}
bool ZyrSystem::_isProcessSeparationInitialized() const {
    return _processSeparationInitialized;
}
const char* ZyrSystem::_getProcessSeparationCommand() const {
    return _processSeparationCommand;
}
uint32_t ZyrSystem::_getMinimumUIDPrivilegeSeparation() const {
    return _minimumUID;
}
uint32_t ZyrSystem::_getMinimumGIDPrivilegeSeparation() const {
    return _minimumGID;
}
bool ZyrSystem::_isStatLogPerUserInPrivilegeSeparation() const {
    return _statLogPerUser;
}
bool ZyrSystem::_canPrivilegeSeparationWithoutSupplementalGroup() const {
    return _withoutSupplementaryGroup;
}
// The minimum ids hold whether or not login restrictions are on: the login
// lists decide who may log in, not which ids a session may switch to.
bool ZyrSystem::_canPrivilegeSeparationByUID(uid_t uid) const {
    // The minimum itself is included: with a minimum of 1, user id 0 is refused and 1 is accepted.
    return _minimumUID <= uid;
}
bool ZyrSystem::_canPrivilegeSeparationByGID(gid_t gid) const {
    return _minimumGID <= gid;
}

ZyrFileOperationLogHandler* ZyrSystem::_getFileOperationLogHandler() {
    // No handler exists at this level, so callers get null in daemon mode too and must be ready
    // for it.
    return nullptr;
}
ZyrApplicationStatisticsLogHandler* ZyrSystem::_getApplicationStatisticsLogHandler() {
    return nullptr;
}

void ZyrSystem::_resetProcessShared() noexcept {
    // Each part is reset only if it is there, so this also works on an object that is not fully
    // set up. The hook for the shared blocks is optional as well.
    if (_memoryManager != nullptr) _memoryManager->_resetAllocation();
    if (auto reset = ZyrEngineServices::installed().resetSharedBlocks) reset();
    _statistics.resetProcessShared();
}

// ---- protocol versions ----

uint16_t ZyrSystem::negotiate(uint8_t version) {
    return _requireInstance(__LINE__)->_negotiate(version);
}
bool ZyrSystem::validate(uint8_t version) {
    return _requireInstance(__LINE__)->_validate(version);
}
uint16_t ZyrSystem::_negotiate(uint8_t version) {
    // Throws an illegal-state exception when _setup found no service to create a negotiator.
    return _requireVersionManager(__LINE__).negotiate(version);
}
bool ZyrSystem::_validate(uint8_t version) {
    return _requireVersionManager(__LINE__).validate(version);
}

// ---- affinity ----

bool ZyrSystem::hasNextKelvAffinityIndex() {
    // Used in turn with getNextKelvAffinityIndex; both work on the one affinity manager of the
    // object, so all callers draw from the same sequence.
    return _requireInstance(__LINE__)->_hasNextKelvAffinityIndex();
}
uint16_t ZyrSystem::getNextKelvAffinityIndex() {
    return _requireInstance(__LINE__)->_getNextKelvAffinityIndex();
}
bool ZyrSystem::_hasNextKelvAffinityIndex() {
    return _requireAffinityManager(__LINE__).hasNextKelvAffinityIndex();
}
uint16_t ZyrSystem::_getNextKelvAffinityIndex() {
    return _requireAffinityManager(__LINE__).getNextKelvAffinityIndex();
}

// ---- set-up and tear-down ----

void ZyrSystem::_setup(uint32_t affinity1, uint32_t affinity2, bool kelvVerbose, uint32_t minimumUID,
                       uint32_t minimumGID, bool useProcessSeparation, bool processSeparationInitialized,
                       bool usePrivilegeSeparation, bool withoutSupplementaryGroup,
                       const std::string& processSeparationCommand, int64_t memoryLimit, bool statLogPerUser) {
    _setupLocale();
    // The minimum ids and the log setting are stored before the helpers are created; the
    // separation flags follow further down, once the helpers exist.
    _minimumUID = minimumUID;
    _minimumGID = minimumGID;
    _statLogPerUser = statLogPerUser;
    const ZyrEngineServices& services = ZyrEngineServices::installed();
    // A separated child process never switches Kelv verbose logging on.
    if (kelvVerbose && !(useProcessSeparation && !processSeparationInitialized) && services.setKelvVerbose) {
        services.setKelvVerbose();
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Verbose log for Kelv is on.");
    }
    // A repeated set-up leaves the blocks of the earlier one first.
    _statistics.teardown();
    _statistics.setup(useProcessSeparation, processSeparationInitialized);
    if (services.setupSharedBlocks) services.setupSharedBlocks(useProcessSeparation, processSeparationInitialized);

    // Teardown comes before delete, and the pointer is cleared before the replacement is created.
    // If createWithSetup throws, the destructor then finds null and does not delete the old
    // manager twice.
    if (_memoryManager != nullptr) {
        _memoryManager->teardown();
        delete _memoryManager;
        _memoryManager = nullptr;
    }
    // The limit is signed here and unsigned there: the -1 that setup passes becomes
    // 18446744073709551615, the largest 64-bit value.
    _memoryManager = ZyrMemoryManager::createWithSetup(static_cast<uint64_t>(memoryLimit), useProcessSeparation,
                                                       processSeparationInitialized);

    // The version manager of this side comes from the protocol layer; the
    // runtime alone has none and refuses to answer versions.
    delete _versionManager;
    // Cleared for the same reason as the memory manager, and also because the service that creates
    // a new one may be absent.
    _versionManager = nullptr;
    if (services.createVersionNegotiator) _versionManager = services.createVersionNegotiator(IS_DAEMON_);

    if (_affinityManager != nullptr) {
        _affinityManager->teardown();
        delete _affinityManager;
        _affinityManager = nullptr;
    }
    _affinityManager = _zyr::util::ZyruProcessorAffinityManager::createWithSetup(
        affinity1, affinity2, useProcessSeparation, processSeparationInitialized);

    _processSeparationInitialized = processSeparationInitialized;
    _useProcessSeparationFlag = useProcessSeparation;
    _usePrivilegeSeparationFlag = usePrivilegeSeparation;
    _withoutSupplementaryGroup = withoutSupplementaryGroup;

    char* command = nullptr;
    try {
        // One byte more than the text, and the () zeroes them all, so the copy below ends up
        // terminated: "ab" takes 3 bytes. An empty command becomes an empty string, not null.
        command = new char[processSeparationCommand.size() + 1]();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    std::memcpy(command, processSeparationCommand.data(), processSeparationCommand.size());
    // The old command is freed only now that the new one is complete; a failed allocation above
    // leaves it in place.
    delete[] _processSeparationCommand;
    _processSeparationCommand = command;
}

// Full daemon set-up: takes over the groups resolver, runs the general set-up above, and installs
// the login lists last. If the general set-up throws, the lists and the restriction flag keep
// their earlier values.
void ZyrSystem::_setup(uint32_t affinity1, uint32_t affinity2, bool kelvVerbose, uint32_t minimumUID,
                       uint32_t minimumGID, bool useProcessSeparation, bool processSeparationInitialized,
                       bool usePrivilegeSeparation, bool withoutSupplementaryGroup,
                       const std::string& processSeparationCommand, int64_t memoryLimit, bool statLogPerUser,
                       const _zyr::util::ZyruUnixUserGroupNamePatternList& allowUsers,
                       const _zyr::util::ZyruUnixUserGroupNamePatternList& allowGroups,
                       const _zyr::util::ZyruUnixUserGroupNamePatternList& denyUsers,
                       const _zyr::util::ZyruUnixUserGroupNamePatternList& denyGroups, bool loginRestrictions,
                       _zyr::auth::ZyrsaUnixGroupsResolver* groupsResolver) {
    // The resolver is ours from here on, also when the set-up fails.
    if (groupsResolver != _groupsResolver) {
        delete _groupsResolver;
        _groupsResolver = groupsResolver;
    }
    _setup(affinity1, affinity2, kelvVerbose, minimumUID, minimumGID, useProcessSeparation,
           processSeparationInitialized, usePrivilegeSeparation, withoutSupplementaryGroup, processSeparationCommand,
           memoryLimit, statLogPerUser);
    // _canLogin holds the same lock while it reads the lists, so a check sees either the old lists
    // or the new ones, never a mixture.
    std::lock_guard<std::mutex> held(_loginLock);
    _allowUsers = allowUsers;
    _allowGroups = allowGroups;
    _denyUsers = denyUsers;
    _denyGroups = denyGroups;
    _loginRestrictions = loginRestrictions;
}

// Releases what the helpers hold but deletes none of them; the destructor does that. The hook is
// optional and is looked up at the time of the call.
void ZyrSystem::_teardown() {
    if (_memoryManager != nullptr) _memoryManager->teardown();
    if (_affinityManager != nullptr) _affinityManager->teardown();
    if (auto teardown = ZyrEngineServices::installed().teardownSharedBlocks) teardown();
    _statistics.teardown();
}

ZyrSystem::~ZyrSystem() {
    // Deletes the helpers without tearing them down, so _teardown has to run first, as the static
    // teardown does. Deleting a null pointer does nothing, which covers an object whose set-up
    // stopped halfway.
    delete _memoryManager;
    _memoryManager = nullptr;
    delete _affinityManager;
    _affinityManager = nullptr;
    delete _versionManager;
    _versionManager = nullptr;
    delete _groupsResolver;
    _groupsResolver = nullptr;
    delete[] _processSeparationCommand;
    _processSeparationCommand = nullptr;
    _processSeparationInitialized = false;
    _useProcessSeparationFlag = false;
    _usePrivilegeSeparationFlag = false;
    _withoutSupplementaryGroup = false;
    _statLogPerUser = false;
    _minimumUID = 0;
    _minimumGID = 0;
}

// ---- login check ----

void ZyrSystem::_checkUnixGroupsResolver() const {
    // Inside _canLogin this exception ends as a refused login.
    if (_groupsResolver == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

// Fills name and groups for the list checks. The resolver gives numeric ids, which are turned into
// names because the patterns match names.
void ZyrSystem::_fetchUsernameAndGroups(const std::string& userName, std::string& name,
                                        std::vector<std::string>& groups) {
    _checkUnixGroupsResolver();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "fetch_username_groups UsernameAndGroups[");
    name = userName;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "username %s", name.c_str());
    gid_t primary = 0;
    std::vector<gid_t> ids(MAX_GROUPS);
    // Goes in as the room in ids and comes back as the number of ids found.
    int count = MAX_GROUPS;
    const int result = _groupsResolver->getGroups(name.c_str(), &primary, ids.data(), &count);
    // Tested before the result code so that an overlong group list gets its own message. Together
    // with the next test it keeps count between 0 and MAX_GROUPS, the range the loop below may
    // index.
    if (count > MAX_GROUPS) {
        throw _zyr::auth::ZyrsaAuthException(
            CLAZZ, __LINE__, "A number of supplemental groups is got over the maximum to query unexpectedly.");
    }
    if (result != 0 || count < 0) {
        throw _zyr::auth::ZyrsaAuthException(CLAZZ, __LINE__, "The groups of the user could not be resolved.");
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "ngroups %d(%d)", count, 0);
    auto appendName = [&groups](gid_t gid) {
        char buffer[256] = {};
        size_t length = sizeof buffer;
        // An id without a resolvable name is left out, so groups can be shorter than count + 1.
        if (Sefo_uprof_get_groupname(gid, buffer, &length) != 0) return;
        groups.emplace_back(buffer);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "groupname %s", buffer);
    };
    // The primary group comes first. If the resolver reports it among the others too, its name
    // appears twice, which does not change the result of a match.
    appendName(primary);
    for (int i = 0; i < count; ++i) appendName(ids[static_cast<size_t>(i)]);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "]");
}

// Every list that is set must agree: a deny list that matches refuses, and
// each non-empty allow list must match on its own.
bool ZyrSystem::_checkLoginLists(const std::string& name, const std::vector<std::string>& groups,
                                 const uint8_t* address, size_t addressLength) {
    // Deny lists come first, so a match there wins over the allow lists. An empty list is skipped,
    // since it would match nothing and an empty allow list would refuse everyone.
    if (!_denyUsers.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_login check DenyUsers.");
        if (_denyUsers.matches(name, address, addressLength)) return false;
    }
    if (!_denyGroups.empty()) {
        for (const std::string& group : groups) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_login check DenyGroups");
            // Group patterns carry no host part, so no address is passed. One denied group is
            // enough to refuse, whatever the other groups are.
            if (_denyGroups.matches(group, nullptr, 0)) return false;
        }
    }
    if (!_allowUsers.empty()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_login check AllowUsers");
        // A match here does not admit yet. With AllowUsers "bob" and AllowGroups "admin", a bob
        // who is only in "staff" passes this line and is refused below.
        if (!_allowUsers.matches(name, address, addressLength)) return false;
    }
    if (!_allowGroups.empty()) {
        for (const std::string& group : groups) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_login check AllowGroups");
            // May return true at once because this is the last list. Here one matching group
            // suffices; a user with no group names is refused.
            if (_allowGroups.matches(group, nullptr, 0)) return true;
        }
        return false;
    }
    return true;
}

bool ZyrSystem::_canLogin(const std::string& userName, const uint8_t* address, size_t addressLength) {
    // With restrictions off everyone passes, without a group lookup and without needing a
    // resolver.
    if (!_loginRestrictions) return true;
    // Held during the group lookup as well, so login checks run one after another and a slow
    // resolver delays the others and a new set-up.
    std::lock_guard<std::mutex> held(_loginLock);
    try {
        std::string name;
        std::vector<std::string> groups;
        _fetchUsernameAndGroups(userName, name, groups);
        return _checkLoginLists(name, groups, address, addressLength);
    } catch (const sefo::_rt::SefoException& e) {
        // The log level only chooses between the collected messages at info level and the short
        // text at debug level; the login is refused either way.
        if (ZYRLogGetLevel() > 2) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.getMessages().c_str());
        } else {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", e.what());
        }
    } catch (const std::exception& e) {
        _SEFOLog(CLAZZ, 0, __LINE__, "Unexpected std::exception was caught.%s", e.what());
    } catch (...) {
        _SEFOLog(CLAZZ, 0, __LINE__, "Unexpected something as exception was caught.");
    }
    // Reached only after an exception: a user whose groups cannot be determined is refused.
    return false;
}

}  // namespace _zyr::_rt
