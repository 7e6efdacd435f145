// How the requesting side's transfer handler reads the RESPONSE: the abort
// reason, the names of a list the peer read, the functions the peer
// confirmed, and the downgrades of those it did not, each told to the user.
#include <string>
#include <type_traits>

#include "engine/protocol/bodies/options/ZyrpStructTransferExtraOptions.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/transfer/output/ZyrdtFileIOExtensionLog.h"
#include "engine/transfer/session/VuriTransferFilesFromFile.h"
#include "engine/transfer/session/VuriTransferOpeningFlags.h"
#include "engine/transfer/session/VuriTransferPeerValues.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "sefo/_std/log.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::session {

using _zyr::proto::ZyrpException;
using _zyr::proto::msg::ZyrpResponseMessage;
using Options = _zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions;

namespace {
constexpr const char* CLAZZ = VuriTransferSessionOperationHandler::LOG_TAG_;

void tell(const char* message) {
    _ZYR_CLITerminalLog(false, "%s", message);
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", message);
}
}  // namespace

// What the RESPONSE confirmed, or-ed over its elements, and the peer's
// file-I/O values, the last one given winning.
struct VuriTransferSessionOperationHandler::ConfirmedOptions {
    bool skipZyrFile = false;
    bool integrityCheckOnResume = false;
    bool fixCurrentAmountOnResume = false;
    uint32_t fileIOFlags = 0;
    uint32_t localAlignment = 0;
    uint32_t remoteAlignment = 0;
    uint64_t alignmentIOThreshold = 0;
    uint32_t asyncMaxEvents = 0;
    uint8_t preAllocation = 0;
    uint64_t preAllocationLength = 0;
};

void VuriTransferSessionOperationHandler::_responseOnNotified(ZyrpResponseMessage* response) {
    if (response->hasAbort()) _loadAbortReason(response->getAbortReason());
    if (response->hasSource()) _takeListedSources(response);
    ConfirmedOptions peer;
    const bool exchangedFromPeer = _readConfirmedOptions(response, peer);
    _options.isUseFileFilterHandler = _options.isUseFileFilterHandler || _fileFilterHandlerTakesPart();
    _settleConfirmedFlags(peer);
    _settleExchangedSaving(exchangedFromPeer);
    _settleConfirmedFileIO(peer);
}

void VuriTransferSessionOperationHandler::_takeListedSources(ZyrpResponseMessage* response) {
    // Only the names of a list this side asked the peer to read may come
    // back, and only as names beneath the list's source directory: a
    // peer must not choose which of this side's files are sent.
    if (!_initiator || !VuriTransferFilesFromFile::isRemotePath(_options.getSyncExFilesFrom)) {
        peer::refuse(CLAZZ, __LINE__, "The peer named sources it was not asked for.");
    }
    for (uint16_t i = 0; i < response->getNumberOfSourcePaths(); ++i) {
        const std::string source = _invert(response->getSourcePathLength(i), response->getSourcePathPtr(i));
        if (source.empty()) peer::refuse(CLAZZ, __LINE__, "The peer named an empty source.");
        peer::checkDirectory(CLAZZ, source, "listed source", __LINE__);
        _appendSource(source);
    }
    _options.isSourceSupplyFinished = response->hasSourceFlags(OPENING_SOURCE_SUPPLIED_);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "resp_msg_on_notified files_from_c_i_no_list src_supplied=%d",
                  _options.isSourceSupplyFinished ? 1 : 0);
}

bool VuriTransferSessionOperationHandler::_readConfirmedOptions(ZyrpResponseMessage* response, ConfirmedOptions& peer) {
    Values& o = _options;
    bool exchangedFromPeer = false;
    response->resetTransferSyncExOptionsIterator();
    while (response->hasNextTransferSyncExOptions()) {
        try {
            response->nextTransferSyncExOptions();
        } catch (const _zyr::proto::msg::ZyrpMessageException&) {
            peer::refuse(CLAZZ, __LINE__, "An announced options element is missing.");
        }
        if (!response->hasTransferSyncExOptions()) continue;
        const Options& e = response->transferSyncExOptions();
        if (o.isSyncExRsyncCompatible) {
            if (!e.hasExtraOptionFlags(Options::EXTRA_RSYNC_COMPATIBLE_)) {
                _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
                throw ZyrpException(CLAZZ, __LINE__, ZyrpReasonCodes::REASON_FEATURE_UNSUPPORTED);
            }
            exchangedFromPeer = exchangedFromPeer || e.hasFileWriteFlags(0x0800);
            if (!(_useAtomicLikeSaving && _exchangeAtomicLikeSaving)) _loadAtomicLikeSaving(e, false);
        }
        if (e.hasFlags(Options::FLAGS_BUFFER_SIZE_)) {
            if (_bufferSizeInUse != 0) {
                _SEFOLogInfo(CLAZZ, 0, __LINE__, "Buffer size on this session operation handler is already set.");
            } else {
                if (e.getBufferSize() < _bufferSizeRequested) {
                    _SEFOLogInfo(CLAZZ, 0, __LINE__, "Limit buffer size from %llu to %llu.",
                                 static_cast<unsigned long long>(_bufferSizeRequested),
                                 static_cast<unsigned long long>(e.getBufferSize()));
                }
                _bufferSizeInUse = e.getBufferSize();
            }
        }
        if (e.hasFlags(Options::FLAGS_FILE_FILTER_HANDLER_)) o.isUseFileFilterHandler = true;
        peer.skipZyrFile = peer.skipZyrFile || e.hasFlags(Options::FLAGS_SKIP_ZYR_FILES_);
        peer.integrityCheckOnResume =
            peer.integrityCheckOnResume || e.hasFlags(Options::FLAGS_INTEGRITY_CHECK_ON_RESUME_);
        peer.fixCurrentAmountOnResume =
            peer.fixCurrentAmountOnResume || e.hasFlags(Options::FLAGS_FIX_CURRENT_AMOUNT_ON_RESUME_);
        if (e.hasFileReadWriteControlFlags(0x0008)) peer.fileIOFlags |= e.getFileIOFlags();
        if (e.hasFileIOFlags(Options::FILE_IO_LOCAL_ALIGNMENT_)) peer.localAlignment = e.getFileIOLocalAlignment();
        if (e.hasFileIOFlags(Options::FILE_IO_REMOTE_ALIGNMENT_)) peer.remoteAlignment = e.getFileIORemoteAlignment();
        if (e.hasFileIOFlags(Options::FILE_IO_ALIGNMENT_IO_THRESHOLD_))
            peer.alignmentIOThreshold = e.getFileIOAlignmentIOThreshold();
        if (e.hasFileIOFlags(Options::FILE_IO_ASYNC_MAX_EVENTS_)) peer.asyncMaxEvents = e.getFileIOAsyncMaxEvents();
        if (e.hasFileIOFlags(Options::FILE_IO_PRE_ALLOCATION_)) peer.preAllocation = e.getFileIOPreAllocation();
        if (e.hasFileIOFlags(Options::FILE_IO_PRE_ALLOCATION_LENGTH_))
            peer.preAllocationLength = e.getFileIOPreAllocationLength();
    }
    return exchangedFromPeer;
}

void VuriTransferSessionOperationHandler::_settleConfirmedFlags(const ConfirmedOptions& peer) {
    Values& o = _options;
    if (o.getSkipZyrFile && !peer.skipZyrFile) {
        tell("Skipping files such as .zyr.out will be disabled since the server dose not support this function.");
        o.getSkipZyrFile = false;
    }
    // Resuming without the check would append to a partial file nobody
    // compared: the user hears that the check is gone.
    if (o.getIntegrityCheckOnResume && !peer.integrityCheckOnResume) {
        tell("Integrity check on resume will be disabled since the server dose not support this function.");
    }
    o.getIntegrityCheckOnResume = o.getIntegrityCheckOnResume && peer.integrityCheckOnResume;
    if (o.getFixCurrentAmountOnResume && !peer.fixCurrentAmountOnResume) {
        if (getAheadListing()) throw ZyrpException(CLAZZ, __LINE__, ZyrpReasonCodes::REASON_FEATURE_UNSUPPORTED);
        o.getFixCurrentAmountOnResume = false;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "resp_msg_on_notified file_filter_handler %d skip_zyr_file %d integrity_check_on_resume %d "
                  "fix_current_amount_on_resume %d",
                  o.isUseFileFilterHandler ? 1 : 0, o.getSkipZyrFile ? 1 : 0, o.getIntegrityCheckOnResume ? 1 : 0,
                  o.getFixCurrentAmountOnResume ? 1 : 0);
}

void VuriTransferSessionOperationHandler::_settleExchangedSaving(bool exchangedFromPeer) {
    if (_useAtomicLikeSaving && _exchangeAtomicLikeSaving) {
        if (exchangedFromPeer) {
            _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
            throw ZyrpException(CLAZZ, __LINE__, ZyrpReasonCodes::REASON_NEGOTIATION_FAILED);
        }
        _exchangedInUse = true;
        _exchanged = _toExchange;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "resp_msg_on_notified als exchanged[%d(from_server=%d), prefix=%s(%lu), suffix=%s(%lu), temp_dir=%s, "
                  "part_dir=%s, threshold=%lld, keep_on_abort=%d, keep_on_part_dir=%d]",
                  _exchangedInUse ? 1 : 0, exchangedFromPeer ? 1 : 0, _exchanged.prefix.c_str(),
                  static_cast<unsigned long>(_exchanged.prefix.size()), _exchanged.suffix.c_str(),
                  static_cast<unsigned long>(_exchanged.suffix.size()), _exchanged.temporaryDirectory.c_str(),
                  _exchanged.partialDirectory.c_str(), static_cast<long long>(_exchanged.threshold),
                  _exchanged.keepOnAbort ? 1 : 0, _exchanged.keepOnPartialDirectory ? 1 : 0);
}

void VuriTransferSessionOperationHandler::_settleConfirmedFileIO(const ConfirmedOptions& peer) {
    Values& o = _options;
    const auto off = [&peer](bool& option, uint32_t bit, const char* message) {
        if (!option || (peer.fileIOFlags & bit) != 0) return;
        tell(message);
        option = false;
    };
    const bool direct = o.getFileIOExtensionDirect;
    const bool dynamic = o.getFileIOExtensionWorksInDynamic;
    const bool asyncLinux = o.getFileIOExtensionAsyncLinux;
    off(o.getFileIOExtensionDirect, Options::FILE_IO_DIRECT_,
        "Direct I/O will be disabled since the server dose not support this function.");
    off(o.getFileIOExtensionAsyncLinux, Options::FILE_IO_ASYNC_LINUX_,
        "Linux asyncLinux I/O will be disabled since the server dose not support this function.");
    off(o.getFileIOExtensionWorksOnLocal, Options::FILE_IO_WORKS_ON_REMOTE_,
        "Local extension I/O will be disabled since the server dose not support this function.");
    off(o.getFileIOExtensionWorksOnRemote, Options::FILE_IO_WORKS_ON_LOCAL_,
        "Remote extension I/O will be disabled since the server dose not support this function.");
    off(o.getFileIOExtensionWorksInDynamic, Options::FILE_IO_WORKS_IN_DYNAMIC_,
        "Dynamic control of extension I/O will be disabled since the server dose not support this function.");
    // The peer's values replace this side's; a change is told only where
    // the function it belongs to was on.
    const auto adopt = [](auto& option, auto value, bool told, const char* message) {
        using T = std::remove_reference_t<decltype(option)>;
        const T adopted = static_cast<T>(value);
        if (told && option != adopted) tell(message);
        option = adopted;
    };
    adopt(o.getFileIOExtensionLocalAlignment, peer.remoteAlignment, true,
          "Local alignment on extension I/O will be disabled or changed from the server response.");
    adopt(o.getFileIOExtensionRemoteAlignment, peer.localAlignment, true,
          "Remote alignment on extension I/O will be disabled or changed from the server response.");
    adopt(o.getFileIOExtensionAlignmentIOThreshold, peer::clampedTo<int64_t>(peer.alignmentIOThreshold),
          direct && dynamic,
          "Alignment I/O threshold on extension I/O will be disabled or changed from the server response.");
    adopt(o.getFileIOExtensionAsyncMaxEvents, peer::clampedTo<int32_t>(peer.asyncMaxEvents), asyncLinux,
          "Asynchronous maximum events on extension I/O will be disabled or changed from the server response.");
    adopt(o.getFileIOExtensionPreAllocation, peer.preAllocation, asyncLinux,
          "Pre-allocation of storage area on extension I/O will be disabled or changed from the server response.");
    adopt(o.getFileIOExtensionPreAllocationLength, peer::clampedTo<int64_t>(peer.preAllocationLength), asyncLinux,
          "Unit size of pre-allocation of storage area on extension I/O will be disabled or changed from the server "
          "response.");
    logFileIOExtension(CLAZZ, __LINE__, "resp_msg_on_notified", _options);
}

}  // namespace _zyr::driver::transfer::session
