#include "engine/tools-api/_spi/ZyrSpiUtility.h"

#include <typeinfo>

#include "engine/operations/VuriException.h"
#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/operations/endpoint/ZyrnPoint.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/tools-api/ZyrLogRollingConfiguration.h"
#include "engine/tools-api/_prop/ZyrOperationProperties.h"
#include "engine/tools-api/_prop/ZyrTransferProperties.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"
#include "engine/transfer/output/ZyrdtOutputLines.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace zyr::_spi {

using R = _zyr::proto::msg::ZyrpReasonCodes;

namespace {

using Names = _zyr::driver::_session::VuriSessionNegotiationIntercepter;

const char* textOf(uint16_t reason) {
    switch (reason) {
        case R::REASON_AUTH_REQUIRED:
            return "Authentication is required.";
        case R::REASON_AUTH_FAILED:
            return "Authentication was failed.";
        case R::REASON_NEGOTIATION_FAILED:
            return "Negotiating a session with a remote server was failed.";
        case R::REASON_KEY_EXHG_REQUIRED:
            return "Key exchange between client and server is required.";
        case R::REASON_ABORT_BY_APP:
            return "Application was aborted.";
        case R::REASON_SESSION_ABORTED:
            return "Session was aborted.";
        case R::REASON_FILE_NOT_FOUND:
            return "File is not found.";
        case R::REASON_FILE_ALREADY_EXISTS:
            return "File already exists.";
        case R::REASON_FILE_ACCESS_DENIED:
            return "Permission denied.";
        case R::REASON_WRITE_ERROR:
            return "Writing a file was failed: the disk may be full, the file system read-only or the folder not "
                   "writable.";
        case R::REASON_IS_DIR:
            return "File is directory.";
        case R::REASON_NOT_DIR:
            return "File is not directory.";
        case R::REASON_SAME_FILE:
            return "Files are the same file.";
        case R::REASON_DIRECTORY_NOT_REPLACED:
            return "Cannot overwrite directory.";
        case R::REASON_KIND_NOT_REPLACED:
            return "Cannot overwrite non-directory.";
        case R::REASON_DANGLING_SYMLINK:
            return "Cannot write through dangling symlink.";
        case R::REASON_FILE_OUT_OF_DOC_ROOT:
            return "The path is outside the document roots.";
        case R::REASON_BUSY:
        case R::REASON_CONNECTION_FAILURE:
            return "Connecting to a remote server was failed.";
        case R::REASON_OPERATION_NOT_PERMITTED:
            // The same code answers a change the file system refuses even to
            // root and a change of owner or group the user has no right to
            // make, so the text names both causes.
            return "Operation not permitted: the user lacks the right to the change (as for a change of owner or "
                   "group) or the file system refused it (the file or its folder may be immutable).";
        case R::REASON_DISK_FULL:
            return "No space is left on the disk.";
        case R::REASON_FEATURE_UNSUPPORTED:
            return "Feature is incompatible with the server.";
        case R::REASON_INCOMPATIBLE_VERSION:
            return "Protocol version is incompatible with the server.";
        default:
            return nullptr;
    }
}

}  // namespace

void ZyrSpiUtility::logCaught(const char* tag, int32_t line, const char* format, const sefo::_rt::SefoException& e) {
    _zyr::security::logCaught(tag, line, format, e);
}

uint16_t ZyrSpiUtility::toReason(const _zyr::node::ZyrnException& failure) {
    uint16_t reason = 0;
    if (failure.hasCause()) {
        const sefo::_rt::SefoException& cause = failure.getCause();
        if (typeid(cause) == typeid(_zyr::proto::ZyrpException)) {
            reason = static_cast<const _zyr::proto::ZyrpException&>(cause).getReason();
        } else if (typeid(cause) == typeid(_zyr::driver::VuriException)) {
            reason = static_cast<const _zyr::driver::VuriException&>(cause).getReason();
        }
    }
    if (reason != 0) {
        logReason(reason, failure);
        return reason;
    }
    logCaught(CLAZZ_, __LINE__, "Building a point was failed. %s", failure);
    return R::REASON_SETUP_FAILURE;
}

uint16_t ZyrSpiUtility::toReason(_zyr::node::ZyrnPoint* point, uint16_t fallback) {
    if (point == nullptr) return fallback;
    if (const uint16_t own = point->getExitCode(); own != 0) return own;
    point->abort(fallback);
    return fallback;
}

const char* ZyrSpiUtility::reasonText(uint16_t reason) {
    return textOf(reason);
}

void ZyrSpiUtility::logReason(uint16_t reason) {
    if (const char* text = textOf(reason)) _SEFOLogInfo(CLAZZ_, 0, __LINE__, "%s", text);
}

void ZyrSpiUtility::logReason(uint16_t reason, const sefo::_rt::SefoException& failure) {
    if (const char* text = textOf(reason)) logCaught(CLAZZ_, __LINE__, (std::string(text) + " %s").c_str(), failure);
}

uint8_t ZyrSpiUtility::toExitCode(uint16_t reason) {
    switch (reason) {
        case 0:
            return 0;
        case R::REASON_AUTH_REQUIRED:
        case R::REASON_AUTH_FAILED:
            return 72;
        case R::REASON_NEGOTIATION_FAILED:
        case R::REASON_KEY_EXHG_REQUIRED:
        case R::REASON_FEATURE_UNSUPPORTED:
        case R::REASON_INCOMPATIBLE_VERSION:
            return 79;
        case R::REASON_ABORT_BY_APP:
        case R::REASON_SESSION_ABORTED:
            return 99;
        case R::REASON_BUSY:
        case R::REASON_CONNECTION_FAILURE:
            return 71;
        case R::REASON_SETUP_FAILURE:
            return 91;
        case R::REASON_NET_UNAVAIL:
            return 73;
        default:
            return 90;
    }
}

bool ZyrSpiUtility::isIOErrorReason(uint16_t reason) {
    return reason == R::REASON_CONNECTION_FAILURE || reason == R::REASON_NET_UNAVAIL;
}

std::string ZyrSpiUtility::getPathDescription(const std::string& host, uint16_t port, const std::string& path) {
    return _zyr::driver::transfer::ZyrdtOutputLines::pathDescription(host, port, path);
}

std::string ZyrSpiUtility::toDigestMethod(int32_t id) {
    static const std::string* const names[] = {
        &Names::DIGM_NONE_,   &Names::DIGM_SHA256_, &Names::DIGM_SHA160_, &Names::DIGM_SHA512_, &Names::DIGM_SHA384_,
        &Names::DIGM_SHA224_, &Names::DIGM_MD5_,    &Names::DIGM_MM32_,   &Names::DIGM_MM128_,  &Names::DIGM_XXH3_,
        &Names::DIGM_XXH128_, &Names::DIGM_XXH64_,  &Names::DIGM_XXH32_,
    };
    const auto index = static_cast<uint32_t>(id);
    if (index >= std::size(names)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
    return *names[index];
}

std::string ZyrSpiUtility::toCryptMethod(int32_t id) {
    static const std::string* const names[] = {
        &Names::CRPTM_PLAIN_,
        &Names::CRPTM_AES256_CBC_,
        &Names::CRPTM_AES128_CBC_,
        &Names::CRPTM_AES192_CBC_,
        &Names::CRPTM_AES256_CBC_VMAC_,
        &Names::CRPTM_AES128_CBC_VMAC_,
        &Names::CRPTM_AES192_CBC_VMAC_,
        &Names::CRPTM_AES256_CBC_VMAC64_,
        &Names::CRPTM_AES128_CBC_VMAC64_,
        &Names::CRPTM_AES192_CBC_VMAC64_,
        &Names::CRPTM_AES256_CTR_HMAC_,
        &Names::CRPTM_AES128_CTR_HMAC_,
        &Names::CRPTM_AES192_CTR_HMAC_,
        &Names::CRPTM_AES256_CTR_VMAC_,
        &Names::CRPTM_AES128_CTR_VMAC_,
        &Names::CRPTM_AES192_CTR_VMAC_,
        &Names::CRPTM_AES256_CTR_VMAC64_,
        &Names::CRPTM_AES128_CTR_VMAC64_,
        &Names::CRPTM_AES192_CTR_VMAC64_,
        &Names::CRPTM_AES256_GCM_,
        &Names::CRPTM_AES128_GCM_,
        &Names::CRPTM_AES192_GCM_,
    };
    const auto index = static_cast<uint32_t>(id);
    if (index >= std::size(names)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
    return *names[index];
}

void ZyrSpiUtility::setupOperation(const _prop::ZyrOperationProperties& p, _zyr::node::ZyrnInitiatorProperties& n,
                                   bool withRunUntil) {
    n.setBufferSize(p.getBufferSize());
    n.setMaximumFileSizeToSend(p.getMaximumFileSizeToSend());
    n.setMaximumFileSizeToRecv(p.getMaximumFileSizeToRecv());
    n.setInitialHeaderBlockSize(p.getInitialHeaderBlockSize());
    n.setInitialContentBlockSize(p.getInitialContentBlockSize());
    n.setMaximumHeaderBlockSize(p.getMaximumHeaderBlockSize());
    n.setMaximumContentBlockSize(p.getMaximumContentBlockSize());
    n.setMaximumNumberOfFilesOnce(p.getMaximumNumberOfFilesOnce());
    n.setUseFileLock(p.isUseFileLock());
    n.setFileLockRetries(p.getFileLockRetries());
    n.setFileLockRetryInterval(p.getFileLockRetryInterval());
    n.setAtomicLikeSaving(p.isUseAtomicLikeSaving(), p.getExchangeAtomicLikeSavingParameters(),
                          p.getAtomicLikeSavingPrefix(), p.getAtomicLikeSavingSuffix(),
                          p.getAtomicLikeSavingRandomPrefixLength(), p.getAtomicLikeSavingRandomSuffixLength(),
                          p.getAtomicLikeSavingTemporaryDirectory(), p.getAtomicLikeSavingPartialDirectory(),
                          p.getAtomicLikeSavingThreshold(), p.getAtomicLikeSavingKeepOnAbort(),
                          p.getAtomicLikeSavingKeepOnPartialDirectory(), false);
    n.setAtomicLikeSavingOverwriteTemporaryFile(p.isAtomicLikeSavingOverwriteTemporaryFile());
    n.setNoApplicationIO(p.isNoApplicationIO(), p.getNoApplicationIONumberOfFiles(), p.getNoApplicationIOFileSize(),
                         p.getNoApplicationIOTimeToMeasureInSec(), false, p.isNoApplicationIOReadingDevZero(),
                         p.isNoApplicationIOReadingDevZeroViaMmap());
    n.setNoContentTransmission(p.getNoContentTransmission());
    n.setValidateDocumentPointInCanonical(p.isValidateDocumentPointInCanonical());
    n.setRunTimeLimitation(p.getRunTimeLimitation());
    struct tm until {};
    if (withRunUntil && p.queryRunUntil(&until)) n.setRunUntil(&until);
}

void ZyrSpiUtility::setupRollingConfiguration(const ZyrLogRollingConfiguration& application,
                                              const ZyrLogRollingConfiguration& transport,
                                              _zyr::node::ZyrnProperties& n) {
    n.setStatisticsLogApplicationRolling(application.isInFileSize(), application.isInDatePattern(),
                                         application.getFileSize(), application.getFileSizeNumberOfBackups(),
                                         application.getDatePattern());
    n.setStatisticsLogTransportRolling(transport.isInFileSize(), transport.isInDatePattern(), transport.getFileSize(),
                                       transport.getFileSizeNumberOfBackups(), transport.getDatePattern());
}

void ZyrSpiUtility::setupTransferTarget(const _prop::ZyrTransferProperties& p,
                                        _zyr::node::ZyrnInitiatorTransferProperties& n) {
    using _zyr::driver::transfer::ZyrdtCopyMode;
    using _zyr::driver::transfer::ZyrdtFailActionMode;
    using _zyr::driver::transfer::ZyrdtOverwriteMode;
    constexpr int32_t COPY_MODE_BASE = 1;
    constexpr int32_t OVERWRITE_MODE_BASE = 11;
    constexpr int32_t FAIL_ACTION_BASE = 21;
    n.setDstHost(p.getDestinationHost());
    n.setDstPort(p.getDestinationPort());
    n.setDestination(p.getDestinationPath());
    n.setSrcHost(p.getSourceHost());
    n.setSrcPort(p.getSourcePort());
    for (uint64_t i = 0; i < p.getNumberOfSources(); ++i) n.addSource(p.getSource(i));
    n.setCopyMode(static_cast<ZyrdtCopyMode>(p.getCopyMode() - COPY_MODE_BASE));
    n.setOverwriteMode(static_cast<ZyrdtOverwriteMode>(p.getOverwriteMode() - OVERWRITE_MODE_BASE));
    n.setFailActionMode(static_cast<ZyrdtFailActionMode>(p.getFailAction() - FAIL_ACTION_BASE));
}

}  // namespace zyr::_spi
