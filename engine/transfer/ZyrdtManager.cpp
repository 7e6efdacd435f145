#include "engine/transfer/ZyrdtManager.h"

#include <cinttypes>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/operations/halves/VuriSessionAdapter.h"
#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsHashManager.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/ZyrdtProperties.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/interaction/VuriTransferFileFilterEventHandler.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventDefaultHandler.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer {

namespace {

using interaction::VuriTransferFileFilterEvent;
using interaction::VuriTransferFileFilterEventResponse;
using interaction::ZyrdtOverwriteConfirmationEvent;
using interaction::ZyrdtOverwriteConfirmationEventResponse;

// A digest method (the negotiation's name of it), the data-integrity
// algorithm it gives (empty: none) and the algorithm of file digests and
// data error detection.
struct DigestMethod {
    const std::string& method;
    const char* dataIntegrity;
    const char* digest;
};

// The names are those the negotiation gives the option (SHA-1 is "SHA160"),
// so every negotiated digest has its hashes. The non-cryptographic hashes
// never serve data integrity.
const std::vector<DigestMethod>& digestMethods() {
    using Names = _session::VuriSessionNegotiationIntercepter;
    static const std::vector<DigestMethod> methods = {
        {Names::DIGM_MD5_, "MD5", "MD5"},
        {Names::DIGM_SHA160_, "SHA-1", "SHA-1"},
        {Names::DIGM_SHA224_, "SHA-224", "SHA-224"},
        {Names::DIGM_SHA256_, "SHA-256", "SHA-256"},
        {Names::DIGM_SHA384_, "SHA-384", "SHA-384"},
        {Names::DIGM_SHA512_, "SHA-512", "SHA-512"},
        {Names::DIGM_MM32_, "", "MM-32"},
        {Names::DIGM_MM128_, "", "MM-128"},
        {Names::DIGM_XXH3_, "", "XXH-3"},
        {Names::DIGM_XXH128_, "", "XXH-128"},
        {Names::DIGM_XXH64_, "", "XXH-64"},
        {Names::DIGM_XXH32_, "", "XXH-32"},
    };
    return methods;
}

const DigestMethod* byMethod(const std::string& method) {
    for (const DigestMethod& m : digestMethods()) {
        if (method == m.method) return &m;
    }
    return nullptr;
}

const DigestMethod* byAlgorithm(const std::string& algorithm) {
    for (const DigestMethod& m : digestMethods()) {
        if (algorithm == m.digest) return &m;
    }
    return nullptr;
}

}  // namespace

interaction::ZyrdtOverwriteConfirmationEventHandler& ZyrdtManager::defaultOverwriteHandler() {
    return interaction::ZyrdtOverwriteConfirmationEventDefaultHandler::instance();
}

ZyrdtManager::ZyrdtManager() : _overwriteHandler(&defaultOverwriteHandler()) {}

ZyrdtManager::~ZyrdtManager() = default;

void ZyrdtManager::_setupHashManager(const std::string& digestMethod) {
    const DigestMethod* m = byMethod(digestMethod);
    if (m == nullptr) {
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "setup_hash_manager skipped [unknown_alg].");
        return;
    }
    _hashManager.reset(security::ZyrsHashManager::createInstance(m->dataIntegrity, m->digest));
    _SEFOLogDebug(CLAZZ_, 0, __LINE__,
                  "setup_hash_manager done (data_integrity=%s, file_digest=%s, data_error_detection=%s)",
                  _hashManager->getAlgorithm(security::ZyrsHashManager::PURPOSE_DATA_INTEGRITY).c_str(),
                  _hashManager->getAlgorithm(security::ZyrsHashManager::PURPOSE_FILE_DIGEST).c_str(),
                  _hashManager->getAlgorithm(security::ZyrsHashManager::PURPOSE_DATA_ERROR_DETECTION).c_str());
}

util::ZyruHashWrapper* ZyrdtManager::createDiffStrictDigest(uint8_t* algorithmId) const {
    return _createHash(security::ZyrsHashManager::PURPOSE_FILE_DIGEST, algorithmId);
}

util::ZyruHashWrapper* ZyrdtManager::createDataChunkIntegrity(uint8_t* algorithmId) const {
    // A session that protects its messages itself needs no check per chunk,
    // nor does the in-process pair of a local copy, whose chunks are never
    // carried anywhere: the receiving half takes the very buffer the
    // sending half digested. The file digest still checks every file.
    if (!isVerifyPayload() || isUsingSessionSecurity() || _transferProperties().isLoopback()) return nullptr;
    return _createHash(security::ZyrsHashManager::PURPOSE_DATA_ERROR_DETECTION, algorithmId);
}

util::ZyruHashWrapper* ZyrdtManager::createFileIntegrity(uint8_t* algorithmId) const {
    if (!isVerifyPayload()) return nullptr;
    return _createHash(security::ZyrsHashManager::PURPOSE_FILE_DIGEST, algorithmId);
}

util::ZyruHashWrapper* ZyrdtManager::_createHash(int purpose, uint8_t* algorithmId) const {
    if (!_hashManager) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    std::unique_ptr<util::ZyruHashWrapper> hash(_hashManager->createHash(purpose));
    if (!hash) return nullptr;
    const DigestMethod* m = byAlgorithm(hash->getAlgorithm());
    if (m == nullptr) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
    if (algorithmId != nullptr) {
        try {
            *algorithmId = _session::VuriSessionNegotiationIntercepter::toMessageDigestAlgorithmOnTransport(m->method);
        } catch (const sefo::_rt::SefoException& e) {
            throw VuriException(CLAZZ_, __LINE__, &e, 0);
        }
    }
    return hash.release();
}

void ZyrdtManager::_setupFileIOExtension(bool direct) {
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "setup_fio_ext ...");
    if (!direct) {
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "setup_fio_ext skipped [no_direct].");
        return;
    }
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "setup_fio_ext done (align_unit %" PRId64 ").", _alignmentUnit);
}

uint64_t ZyrdtManager::alignedSize(uint64_t size, uint64_t unit, uint64_t last) {
    if (last != 0 && last >= size && last - size < unit) return last;
    const uint64_t rest = size % unit;
    return rest == 0 ? size : size - rest + unit;
}

uint64_t ZyrdtManager::calculateAlignedSize(uint64_t size) {
    _SEFOLogTrace(CLAZZ_, 0, __LINE__, "calc_fio_aligned_size size=%" PRIu64 " ...", size);
    if (_alignmentUnit <= 0) {
        _SEFOLogTrace(CLAZZ_, 0, __LINE__, "calc_fio_aligned_size aborted [illegal_arg_exception].");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    }
    const uint64_t last = _lastAlignedSize.load();
    const uint64_t aligned = alignedSize(size, static_cast<uint64_t>(_alignmentUnit), last);
    if (aligned == last) {
        _SEFOLogTrace(CLAZZ_, 0, __LINE__, "calc_fio_aligned_size done (%" PRIu64 ", keep_cur).", aligned);
    } else {
        _lastAlignedSize.store(aligned);
        _SEFOLogTrace(CLAZZ_, 0, __LINE__, "calc_fio_aligned_size done (%" PRIu64 ").", aligned);
    }
    return aligned;
}

void ZyrdtManager::setOverwriteConfirmationEventHandler(interaction::ZyrdtOverwriteConfirmationEventHandler* handler) {
    _overwriteHandler.store(handler != nullptr ? handler : &defaultOverwriteHandler());
}

void ZyrdtManager::setFileFilterEventHandler(interaction::VuriTransferFileFilterEventHandler* handler) {
    _fileFilterHandler.store(handler);
}

bool ZyrdtManager::_requestConfirmUI(bool initiator, const std::string& path, const QuestionFile& source,
                                     const QuestionFile& destination) {
    interaction::ZyrdtOverwriteConfirmationEventHandler* handler = _overwriteHandler.load();
    if (handler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    switch (_toAll.load()) {
        case ToAll::YES_:
            return true;
        case ToAll::NO_:
            return false;
        case ToAll::NONE_:
            break;
    }
    ZyrdtOverwriteConfirmationEvent event;
    event.setInitiator(initiator);
    event.setPath(path);
    event.setSourcePath(source.path);
    event.setSourceSize(source.size);
    if (source.modified != nullptr) event.setSourceDateAndTimeModified(source.modified);
    event.setDestinationPath(destination.path);
    event.setDestinationSize(destination.size);
    if (destination.modified != nullptr) event.setDestinationDateAndTimeModified(destination.modified);
    // The handler hands out exactly its own response type, or null.
    std::unique_ptr<ZyrdtOverwriteConfirmationEventResponse> response(
        static_cast<ZyrdtOverwriteConfirmationEventResponse*>(handler->createPerform(event)));
    if (!response) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "The response of confirmation about overwriting a file (%s was not found.",
                     ZyrdtSafeName::escape(path).c_str());
        return false;
    }
    const bool answer = response->getValue();
    if (response->getToAll()) {
        // Questions asked at the same time may bring two such answers: the
        // first one holds.
        ToAll none = ToAll::NONE_;
        if (_toAll.compare_exchange_strong(none, answer ? ToAll::YES_ : ToAll::NO_)) {
            _SEFOLogDebug(CLAZZ_, 0, __LINE__, "req_confirm_ui to_all_set (yes=%d, no=%d).", answer ? 1 : 0,
                          answer ? 0 : 1);
        }
    }
    return answer;
}

bool ZyrdtManager::_requestConfirmFF(bool initiator, const FilterFile& source, uint32_t sourceIndex,
                                     const FilterFile& destination) {
    interaction::VuriTransferFileFilterEventHandler* handler = _fileFilterHandler.load();
    if (handler == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    VuriTransferFileFilterEvent event;
    event.setInitiator(initiator);
    event.setSourceInfo(source.regularFile, source.directory, source.symlink, source.exists);
    event.setSourceIndex(sourceIndex);
    event.setSourcePath(source.path);
    event.setSourceSize(source.size);
    if (source.modified != nullptr) event.setSourceDateAndTimeModified(source.modified);
    event.setDestinationInfo(destination.regularFile, destination.directory, destination.symlink, destination.exists);
    event.setDestinationPath(destination.path);
    if (destination.exists) {
        event.setDestinationSize(destination.size);
        if (destination.modified != nullptr) event.setDestinationDateAndTimeModified(destination.modified);
    }
    std::unique_ptr<VuriTransferFileFilterEventResponse> response(
        static_cast<VuriTransferFileFilterEventResponse*>(handler->createPerform(event)));
    if (!response) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__,
                     "The response of confirmation about overwriting a file (src=%s, dst=%s) was not found.",
                     ZyrdtSafeName::escape(source.path).c_str(), ZyrdtSafeName::escape(destination.path).c_str());
        return false;
    }
    return response->getValue();
}

void ZyrdtManager::notifyFinReceived() {
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "notify_fin_received ...");
    VuriManager::notifyFinReceived();
    if (_isFinReceived() && _isFinSent()) _endAfterFin();
}

void ZyrdtManager::notifyFinSent() {
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "notify_fin_sent ...");
    VuriManager::notifyFinSent();
    if (_isFinReceived() && _isFinSent()) _endAfterFin();
}

void ZyrdtManager::_endAfterFin() {
    if (ZyrpReasonCodes::isFailure(getReason())) {
        notifyFailure(0);
    } else {
        notifyCompleted();
    }
}

bool ZyrdtManager::_abortRequestReset(uint16_t reason) {
    return _checkSessAdapter()->requestReset(reason);
}

void ZyrdtManager::_onAbortCompleted() {
    _checkSessAdapter()->abortRequests();
}

void ZyrdtManager::_onAbortSet() {
    _checkSessAdapter()->abortRequests();
}

void ZyrdtManager::_setState(const char* clazz, VuriModuleState*& slot, VuriModuleState* state, int line) {
    if (state == nullptr) throw sefo::_rt::SefoNullPointerException(clazz, line);
    if (slot != nullptr) throw sefo::_rt::SefoIllegalStateException(clazz, line);
    slot = state;
}

bool ZyrdtManager::isVerifyPayload() const {
    const ZyrdtProperties& p = _transferProperties();
    return p.isSyncEx() ? p.isSyncExUseChecksum() : p.isVerifyPayload();
}

const std::string& ZyrdtManager::getDigestMethod() const {
    return _transferProperties().getDigestMethod();
}

bool ZyrdtManager::useFileLock() const {
    return _transferProperties().useFileLock();
}

uint32_t ZyrdtManager::getFileLockRetries() const {
    return _transferProperties().getFileLocksRetries();
}

uint32_t ZyrdtManager::getFileLockRetryInterval() const {
    return _transferProperties().getFileLocksRetryInterval();
}

bool ZyrdtManager::keepsTransferInOneFileSystem() const {
    return _transferProperties().getSyncExOneFileSystem() != 0;
}

bool ZyrdtManager::isJustOverwriteIfDestExists() const {
    const ZyrdtProperties& p = _transferProperties();
    return p.isSyncEx() || p.getOverwriteMode() == ZyrdtOverwriteMode::FORCE;
}

bool ZyrdtManager::isRenameIfDestExists() const {
    const ZyrdtProperties& p = _transferProperties();
    return !p.isSyncEx() && p.getOverwriteMode() == ZyrdtOverwriteMode::RENAME;
}

bool ZyrdtManager::isMoveIfDestExists() const {
    const ZyrdtProperties& p = _transferProperties();
    return !p.isSyncEx() && p.getOverwriteMode() == ZyrdtOverwriteMode::MOVE;
}

bool ZyrdtManager::isHaltInFailure() const {
    const ZyrdtProperties& p = _transferProperties();
    const ZyrdtFailActionMode mode = p.getFailActionMode();
    return !p.isSyncEx() && (mode == ZyrdtFailActionMode::HALT || mode == ZyrdtFailActionMode::HALT_EX);
}

bool ZyrdtManager::isSkipInFailure() const {
    const ZyrdtProperties& p = _transferProperties();
    return p.isSyncEx() || p.getFailActionMode() == ZyrdtFailActionMode::SKIP;
}

bool ZyrdtManager::isHaltExInFailure() const {
    const ZyrdtProperties& p = _transferProperties();
    return !p.isSyncEx() && p.getFailActionMode() == ZyrdtFailActionMode::HALT_EX;
}

uint32_t ZyrdtManager::getInitialHeaderBlockSize() const {
    return static_cast<uint32_t>(_transferProperties().getInitialHeaderBlockSize());
}

uint32_t ZyrdtManager::getMaximumHeaderBlockSize() const {
    return static_cast<uint32_t>(_transferProperties().getMaximumHeaderBlockSize());
}

bool ZyrdtManager::isAvailableForInteraction() const {
    return _transferProperties().isAvailableForInteraction();
}

bool ZyrdtManager::isUsingSessionSecurity() const {
    return _transferProperties().isUsingSessionSecurity();
}

bool ZyrdtManager::isUsingPrivilegeSeparation() const {
    return _transferProperties().isUsingPrivilegeSeparation();
}

}  // namespace _zyr::driver::transfer
