// What the transfer handler writes into its opening messages: on the
// requesting side the operation indication, the destination, the sources
// and the transfer options element of the REQUEST; on the accepting side the
// options element of the RESPONSE that answers what it took.
#include <limits>
#include <memory>
#include <string>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/runtime/owners-and-modes/ZyruUnixGroupMapList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifier.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMapList.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "engine/transfer/ZyrdtTransferModes.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/initiator/sources/ZyrdtiSource.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/session/VuriTransferFilesFromFile.h"
#include "engine/transfer/session/VuriTransferOpeningFlags.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::session {

// Named in full: a unity batch may bring another initiator namespace into view.
using _zyr::driver::transfer::initiator::ZyrdtiSource;
using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using Options = _zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions;

namespace {
// Fills the opening messages of a transfer. _onNextRequest writes the operation indication and
// modes, the destination, the sources, the given path and then the options element;
// _onNextResponse returns names read from a list, checks the paths and answers with the options in
// use. The order matters because the steps share state: the source step fills _sources,
// _pendingSource and the supply flag, the given path is built from the first source, and the
// options carry both the path and the source count. The abort reason is set up last in both
// messages, so that a refusal in an earlier step is included.
constexpr const char* CLAZZ = VuriTransferSessionOperationHandler::LOG_TAG_;

constexpr const char* SOURCE_BODY_FULL_ =
    "A size of source paths might be over limitation each message. Remaining paths will be sent on other trailing "
    "messages during operation.";
constexpr const char* SKIP_OPTIONS_ = "Skip exchange of options for Sync-Ex due to protocol version incompatibility.";

// Presence bits of the items an element holds one of.
constexpr uint16_t FAEX_MODE_MODIFIER_ = 0x0080;
constexpr uint16_t FAEX_USERMAP_ = 0x0040;
constexpr uint16_t FAEX_GROUPMAP_ = 0x0020;
// Tested against the strategy word, while the three bits above are tested against the file
// attribute word. Since the four do not clash, one element can hold a modifier, a user map, a
// group map and a filter together.
constexpr uint16_t STRATEGY_FILTER_ = 0x0200;

// Used for the first modifier, written with the texts, and for the later ones, written with the
// items, so that both are encoded alike.
void writeModeModifier(Options& element, const _zyr::util::ZyruUnixModeModifier& modifier) {
    uint8_t operations[_zyr::util::ZyruUnixModeModifier::MAX_OPERATIONS];
    modifier.getOperations(operations);
    element.setModeModifier(modifier.getFlags(), modifier.getMask(), modifier.getModifier(), operations);
}

// A word of flags from (condition, bit) pairs.
uint16_t bits(std::initializer_list<std::pair<bool, uint16_t>> pairs) {
    // Pairs whose condition is false add nothing, so a result of 0 means no condition held, and
    // callers use that to leave a field out.
    uint16_t word = 0;
    for (const auto& [on, bit] : pairs) {
        if (on) word |= bit;
    }
    return word;
}
}  // namespace

// The caller owns the result and keeps it in a local while it passes on the length and byte
// pointer taken from it.
std::unique_ptr<_zyr::proto::ZyrpString> VuriTransferSessionOperationHandler::_convert(const std::string& text) const {
    return std::unique_ptr<_zyr::proto::ZyrpString>(_sconv()->convert(text));
}

// The handler's sources are read back through a 16-bit count and index, so
// a transfer that names more is refused here rather than losing files.
void VuriTransferSessionOperationHandler::_appendSource(const std::string& source) {
    // With 65534 sources held one more is accepted, which makes 65535; the call after that throws.
    // The check comes before the push, so the list never grows past what a 16-bit count can
    // express.
    if (_sources.size() >= std::numeric_limits<uint16_t>::max()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__,
                                                   "Too many sources: at most 65535 can be given to one transfer.");
    }
    _sources.push_back(source);
}

// Returns false when the message takes no more, and keeps the source that did not fit in
// _pendingSource. Callers stop at the first false, which preserves the order of the sources, and
// later read an empty _pendingSource as "everything fitted".
bool VuriTransferSessionOperationHandler::_addSourcePath(_zyr::proto::msg::ZyrpSourceMember& message,
                                                         const std::string& source) {
    const auto converted = _convert(source);
    try {
        message.addSourcePath(converted->getLength(), converted->getBytesPtr());
        return true;
    } catch (const _zyr::proto::msg::ZyrpMessageException&) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", SOURCE_BODY_FULL_);
        _pendingSource = source;
        return false;
    }
}

void VuriTransferSessionOperationHandler::_onNextRequest(ZyrpRequestMessage* request) {
    // Leaves the request, the role and the stored paths untouched when no operation can be
    // exchanged.
    if (!_sessionHandler()->isOperationExchangeAvailable()) return;
    _takeRole();
    const ZyrnInitiatorTransferProperties& options = *_nodeProperties;

    // A peer at 0.x or 1.0 cannot halt the way HALT_EX asks.
    const uint8_t peer = _driverSessionProperties()->getPeerProtocolVersion();
    const uint8_t peerNumber = ZyrpProtocolVersion::getVersionNumber(peer);
    if (_failAction == static_cast<uint8_t>(ZyrdtFailActionMode::HALT_EX) &&
        (peerNumber == 0 || (peerNumber == 1 && ZyrpProtocolVersion::getVersionRevised(peer) == 0))) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The protocol version of the server dose not support the mode of HALT_EX.");
        // A reason loaded earlier is kept, so the first cause is the one reported. The method
        // still goes on to fill the request, and _setupAbort at the end deals with the reason.
        if (_getAbortReason() == 0) _loadAbortReason(ZyrpReasonCodes::REASON_NEGOTIATION_FAILED);
    }

    // With a sequence, the source flag goes into the operation indicator. Without one, it goes
    // into the message's own flags, and then just when the session negotiation requires
    // application isolation; in the remaining case neither flag nor modes are written.
    if (hasSequence()) {
        request->setOperationIndicatorSequence(getSequence());
        request->setOperationIndicatorType(TYPE_TRANSFER_);
        // This depends on the negotiated version, unlike the HALT_EX test above, which looks at
        // the peer's own version.
        if (ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_EXCHANGE_OPR_OPTS_,
                                                    _driverSessionProperties()->getNegotiatedProtocolVersion())) {
            request->setOperationOptionsFlagOptions(_getOptionsAsInt());
        }
        if (_initiator) request->setOperationIndicatorFlags(OPENING_FLAGS_SRC_);
        request->setModes(_copyMode, _overwriteMode, _failAction);
    } else if (_sessionHandler()->requiresApplicationIsolationOnSessionNegotiation()) {
        if (_initiator) request->setFlags(OPENING_FLAGS_SRC_);
        request->setModes(_copyMode, _overwriteMode, _failAction);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_req_msg src/modes set in sess negotiation");
    }

    // Stored for both roles: an initiator sends it below, while a responder keeps it on this side
    // and uses it as its given path.
    _options.getDestination = options.getDestination();
    // A responder does not send its destination, so for that role it counts as given. An initiator
    // sends even an empty one, but _pathsSet then stays false.
    bool destinationGiven = true;
    if (_initiator) {
        const auto destination = _convert(_options.getDestination);
        request->setDestinationPath(destination->getLength(), destination->getBytesPtr());
        destinationGiven = !_options.getDestination.empty();
    }

    // Has to come before the two steps after it: the given path uses the first entry of _sources,
    // and the options element carries their number.
    const bool anyPath = _onNextRequestSources(request);
    if (isUseProperCopyAndSync()) _onNextRequestDetermineGivenPath();
    _onNextRequestSetupSyncExOptions(request);
    // A files-from list counts as a source even when no name is known yet, because a list on the
    // peer's side makes anyPath false here.
    _pathsSet = destinationGiven && (anyPath || !_options.getSyncExFilesFrom.empty());
    // Comes last because the version check and the reading of a files-from list can both have set
    // an abort reason.
    _setupAbort(request);
}

// With a files-from list the one source given is the directory the list's
// names are relative to; the names come from the list, read here when it is
// on this side, or by the peer, which sends them back, when it is there.
bool VuriTransferSessionOperationHandler::_onNextRequestFilesFrom(ZyrpRequestMessage* request) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_req_msg setup_sources_with_files_from ...");
    const ZyrnInitiatorTransferProperties& options = *_nodeProperties;
    // The iterator belongs to the shared properties and may have been moved before, so it is
    // rewound before reading.
    options.resetSourceIterator();
    // The first pass stores the directory and a second pass throws. With no source given the loop
    // does not run, and the stored directory keeps its earlier value.
    for (bool first = true; options.hasNextSource(); first = false) {
        if (!first) {
            throw sefo::_rt::SefoIllegalStateException(
                CLAZZ, __LINE__, "Only one source directory can be given with a files-from list.");
        }
        _options.getSyncExFilesFromSourceDirectory = options.nextSource();
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_req_msg files_from_src_dir determined %s",
                  _options.getSyncExFilesFromSourceDirectory.c_str());
    const std::string& list = _options.getSyncExFilesFrom;
    // The list is on the peer's side. An initiator has to wait for the names, so its supply stays
    // open; a responder has no names to deliver, so its supply is finished at once. Both return
    // false, and _onNextRequest relies on the list itself to count the paths as set.
    if (VuriTransferFilesFromFile::isRemotePath(list)) {
        if (_initiator) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_req_msg files_from_c_i_no_list src_supplied pending ...");
        } else {
            _options.isSourceSupplyFinished = true;
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_req_msg files_from_c_r_no_list src_supplied=%d", 1);
        }
        return false;
    }
    std::string path = VuriTransferFilesFromFile::getPathPart(list);
    const std::string& workingDirectory = _driverSessionProperties()->getWorkingDirectory();
    // A relative path is taken from the session's working directory: "lists/a" under "/work"
    // becomes "/work/lists/a". An absolute path, an empty one and "-" stay as they are, and so
    // does a relative one when no working directory is known.
    if (path != "-" && !path.empty() && path.front() != '/' && !workingDirectory.empty()) {
        path = workingDirectory + "/" + path;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_req_msg files_from %s", path.c_str());
    bool anyPath = false;
    // A list that cannot be read fails this transfer with its cause, as the
    // peer's side refuses one; thrown, it would end the session's exchange.
    try {
        const std::unique_ptr<VuriTransferFilesFromFile> file(
            VuriTransferFilesFromFile::createInstance(path, _options.isSyncExFrom0));
        while (file->hasNextPath()) {
            const std::string entry = file->getNextPath();
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_req_msg path_from_files_from : %s", entry.c_str());
            // All names are collected before any is written to the message, so a list that fails
            // halfway puts none of its names into the request.
            _appendSource(entry);
            // Empty entries are stored too, but they do not count as a path.
            anyPath = anyPath || !entry.empty();
        }
    } catch (const sefo::io::SefoFileNotFoundException&) {
        // A missing list and one that fails while being read are refused with different reason
        // codes, so the peer can tell them apart.
        _refuseOpening("The files-from list " + path + " is not there.", ZyrpReasonCodes::REASON_FILE_NOT_FOUND);
        return false;
    } catch (const sefo::io::SefoIOException& e) {
        _refuseOpening(e.getMessage(), ZyrpReasonCodes::REASON_READ_ERROR);
        return false;
    }
    // An initiator holds the sources itself, so the names stay on this side and the supply is
    // complete without writing them to the request.
    if (_initiator) {
        _options.isSourceSupplyFinished = true;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_req_msg files_from_c_i_list src_supplied=%d", 1);
        return anyPath;
    }
    // The entries after one that did not fit are supplied after it.
    for (size_t i = 0; i < _sources.size(); ++i) {
        if (!_addSourcePath(*request, _sources[i])) {
            // The entry that did not fit is already in _pendingSource, so the index points past
            // it. With three entries of which the second does not fit, i is 1, the second is
            // pending and the index becomes 2, the third.
            _nextListedSource = i + 1;
            break;
        }
    }
    // The local flag and the flag in the request are set together, so both sides agree on whether
    // more names will follow. While an entry is pending neither is set here.
    if (_pendingSource.empty()) {
        _options.isSourceSupplyFinished = true;
        request->setSourceFlags(OPENING_SOURCE_SUPPLIED_);
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_req_msg files_from_c_r_list src_supplied=%d",
                  _options.isSourceSupplyFinished ? 1 : 0);
    return anyPath;
}

// Returns whether at least one path was taken. A files-from list replaces this way of reading
// sources entirely.
bool VuriTransferSessionOperationHandler::_onNextRequestSources(ZyrpRequestMessage* request) {
    if (!_options.getSyncExFilesFrom.empty()) return _onNextRequestFilesFrom(request);
    const ZyrnInitiatorTransferProperties& options = *_nodeProperties;
    bool anyPath = false;
    options.resetSourceIterator();
    while (options.hasNextSource()) {
        const std::string source = options.nextSource();
        // Refusing empty sources here also protects _pendingSource, where an empty text stands for
        // nothing pending.
        if (source.empty()) {
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "An empty source was given.");
        }
        // A responder's sources are at the peer, so they go into the message; an initiator's are
        // merely stored. The write comes before the append, so a source that did not fit is held
        // in _pendingSource and not in _sources. The iterator has moved past it by then and stands
        // at the next one.
        if (!_initiator && !_addSourcePath(*request, source)) break;
        _appendSource(source);
        anyPath = true;
    }
    if (_pendingSource.empty()) {
        _options.isSourceSupplyFinished = true;
        if (!_initiator) {
            request->setSourceFlags(OPENING_SOURCE_SUPPLIED_);
            // For a peer of version 0 without a sequence, the flag is set in the message's own
            // flags as well as in the source flags.
            if (_driverSessionProperties()->getPeerProtocolVersion() == 0 && !hasSequence()) {
                request->setFlags(OPENING_SOURCE_SUPPLIED_);
            }
        }
    }
    return anyPath;
}

// What the accepting side checks its own path against: as an initiator the
// first source, as a responder the destination.
void VuriTransferSessionOperationHandler::_onNextRequestDetermineGivenPath() {
    // Cleared first, so that nothing from an earlier request remains when no entry is found below.
    _givenPath = GivenPath{};
    std::unique_ptr<_zyr::_rt::ZyrFile> entry;
    if (!_initiator) {
        entry = std::make_unique<_zyr::_rt::ZyrFile>(_options.getDestination);
    } else if (!_sources.empty()) {
        const _zyr::proto::ZyrpSessionProperties& session = *_driverSessionProperties();
        // The entry is created under the session's settings and the files-from directory, so that
        // existence and kind are judged for the path those settings lead to, not for the bare
        // source text.
        ZyrdtiSource::EntrySettings settings;
        settings.noApplicationIO = session.isNoApplicationIO();
        settings.noApplicationIONumberOfFiles = session.getNoApplicationIONumberOfFiles();
        settings.noApplicationIOFileSize = static_cast<int64_t>(session.getNoApplicationIOFileSize());
        settings.noApplicationIOUsingSpecialDevices = session.isNoApplicationIOUsingSpecialDevices();
        settings.noApplicationIOTimeToMeasureInSec = session.getNoApplicationIOTimeToMeasureInSec();
        settings.syncExRsyncCompatible = _options.isSyncExRsyncCompatible;
        settings.syncExFilesFrom = _options.getSyncExFilesFrom;
        settings.syncExFilesFromSourceDirectory = _options.getSyncExFilesFromSourceDirectory;
        settings.currentDirectory = session.getWorkingDirectory();
        // createEntry hands over a raw pointer, and entry takes ownership of it.
        entry.reset(ZyrdtiSource::createEntry(_sources.front(), 0, settings));
    } else if (_options.getSyncExFilesFrom.empty()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "No source was given.");
    }
    _givenPath.source = _initiator;
    if (entry) {
        _givenPath.exists = entry->exists(false);
        // The destination is a directory through a link to one, as the
        // receiving side judges its own destination when it accepts: told
        // by the source's rule (a link is a link in a mirror), a download
        // into a folder the user reaches by a link was refused 0xA011,
        // where the same upload went into it.
        _givenPath.directory = _initiator ? ZyrdtiSource::asDirectory(*entry, _options.isSyncEx, isFollowSymbolicLink())
                                          : entry->isDirectory(false);
        _givenPath.path = entry->getPath();
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "on_next_req_determine_user_prop_copy_and_sync_exchange_info num=%u src=%d, exists=%d, dir=%d, "
                  "path=%s",
                  static_cast<unsigned>(_sources.size()), _givenPath.source ? 1 : 0, _givenPath.exists ? 1 : 0,
                  _givenPath.directory ? 1 : 0, _givenPath.path.c_str());
}

// Looks at the handler of the current role alone; a handler registered for the other role has no
// effect.
bool VuriTransferSessionOperationHandler::_fileFilterHandlerTakesPart() const {
    return (_initiator ? getInitiatorTransferFileFilterEventHandler() : getResponderTransferFileFilterEventHandler()) !=
           nullptr;
}

// True when at least one of these options is set. The alignment threshold is not among them, which
// is why _onNextResponse tests it separately.
bool VuriTransferSessionOperationHandler::_fileIOExtensionRequested() const {
    const Values& o = _options;
    return o.getSkipZyrFile || o.getIntegrityCheckOnResume || o.getFixCurrentAmountOnResume ||
           o.getFileIOExtensionDirect || o.getFileIOExtensionAsyncLinux || o.getFileIOExtensionWorksOnLocal ||
           o.getFileIOExtensionWorksOnRemote || o.getFileIOExtensionWorksInDynamic ||
           o.getFileIOExtensionLocalAlignment != 0 || o.getFileIOExtensionRemoteAlignment != 0 ||
           o.getFileIOExtensionAsyncMaxEvents > 0;
}

// False when the base knows a version too old for the element.
bool VuriTransferSessionOperationHandler::_syncExOptionsExchangeable() const {
    // Callers ask first whether options are needed at all, so a transfer without any gets past
    // this point even when no version is known.
    if (!_hasProtocolVersion()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "No protocol version is known.");
    }
    if (ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_PROTO_SYNC_EX_OPT_SUPPORT_,
                                                _getProtocolVersion())) {
        return true;
    }
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", SKIP_OPTIONS_);
    return false;
}

// Shared by request and response, so both describe these settings in the same way.
void VuriTransferSessionOperationHandler::_writeFileIOOptions(Options& element) const {
    const Values& o = _options;
    uint32_t flags = 0;
    // The alignments and the threshold are sent just with direct access. A zero alignment is left
    // out, and the threshold also needs the dynamic mode and a value above 0.
    if (o.getFileIOExtensionDirect) {
        if (o.getFileIOExtensionLocalAlignment != 0)
            element.setFileIOLocalAlignment(o.getFileIOExtensionLocalAlignment);
        if (o.getFileIOExtensionRemoteAlignment != 0) {
            element.setFileIORemoteAlignment(o.getFileIOExtensionRemoteAlignment);
        }
        if (o.getFileIOExtensionWorksInDynamic && o.getFileIOExtensionAlignmentIOThreshold > 0) {
            element.setFileIOAlignmentIOThreshold(static_cast<uint64_t>(o.getFileIOExtensionAlignmentIOThreshold));
        }
        flags |= Options::FILE_IO_DIRECT_;
    }
    if (o.getFileIOExtensionAsyncLinux) {
        if (o.getFileIOExtensionAsyncMaxEvents > 0) {
            element.setFileIOAsyncMaxEvents(static_cast<uint32_t>(o.getFileIOExtensionAsyncMaxEvents));
        }
        // Masked to the one byte the field holds, so 0x101 would be sent as 0x01.
        element.setFileIOPreAllocation(static_cast<uint8_t>(o.getFileIOExtensionPreAllocation & 0xff));
        element.setFileIOPreAllocationLength(static_cast<uint64_t>(o.getFileIOExtensionPreAllocationLength));
        flags |= Options::FILE_IO_ASYNC_LINUX_;
    }
    if (o.getFileIOExtensionWorksOnLocal) flags |= Options::FILE_IO_WORKS_ON_LOCAL_;
    if (o.getFileIOExtensionWorksOnRemote) flags |= Options::FILE_IO_WORKS_ON_REMOTE_;
    if (o.getFileIOExtensionWorksInDynamic) flags |= Options::FILE_IO_WORKS_IN_DYNAMIC_;
    // When no flag is on, the field is left unset.
    if (flags != 0) element.setFileIOFlags(flags);
}

// Decides whether the request gets an options element at all. One option that is set is enough,
// and the tests stop at the first that holds. The two map lists are reached through pointers
// without a null check, so both must exist before a request is built.
bool VuriTransferSessionOperationHandler::_syncExOptionsNeeded(const SyncExRequestParts& parts) const {
    const Values& o = _options;
    const bool preserving =
        o.isPreservePermissionMode || o.isPreservePermissionOwnerGroup || o.isPreservePermissionTimestamps ||
        o.isPreservePermissionWin32Attributes || o.isPreservePermissionTimestampsNoDirectory ||
        o.isPreservePermissionTimestampsOnDirectoryExit || o.isPreserveExecutability || o.isPreserveOwner ||
        o.isPreserveGroup || o.isPreserveModified || o.isPreserveAccessed || o.isPreserveCreated ||
        o.isNotPreserveModifiedForDirectory || o.isNotPreserveModifiedForLink || o.isTryAccessedStayInProgress;
    return o.isSyncEx || parts.bufferSize || !o.getPatternDirs.empty() || o.isUsingModePlus || o.isUsingModeMinus ||
           o.isUsingModeDirectoryPlus || o.isUsingModeDirectoryMinus || !_modeModifiers.empty() ||
           o.isUsingOwnerNumber || o.isUsingGroupNumber || o.isUsingOwnerName || o.isUsingGroupName ||
           !_usermaps->empty() || !_groupmaps->empty() || preserving || parts.fileFilter || parts.properCopy ||
           parts.exchangeAls || _fileIOExtensionRequested();
}

// Writes the single values, which all go into the first element. It must run before the texts and
// items, because the items may close that element and begin another.
void VuriTransferSessionOperationHandler::_writeSyncExFields(Options& e, const SyncExRequestParts& parts) const {
    const Values& o = _options;
    // Some bits announce a value that is written below under the same condition, such as the
    // buffer size and the extra option flags. The bit and its value have to be changed together.
    const uint16_t flags = bits(
        {{o.isSyncEx, Options::FLAGS_SYNC_EX_},
         {o.isSyncExRsyncCompatible, Options::FLAGS_EXTRA_OPTION_FLAGS_},
         {parts.bufferSize, Options::FLAGS_BUFFER_SIZE_},
         {parts.fileFilter, Options::FLAGS_FILE_FILTER_HANDLER_},
         {o.isNoDirectoryCreationBySourceDirectoryName, Options::FLAGS_NO_DIRECTORY_CREATION_BY_SOURCE_DIRECTORY_NAME_},
         {o.getSkipZyrFile, Options::FLAGS_SKIP_ZYR_FILES_},
         {o.getIntegrityCheckOnResume, Options::FLAGS_INTEGRITY_CHECK_ON_RESUME_},
         {o.getFixCurrentAmountOnResume, Options::FLAGS_FIX_CURRENT_AMOUNT_ON_RESUME_}});
    if (flags != 0) e.setFlags(flags);
    if (o.isSyncExRsyncCompatible) e.setExtraOptionFlags(Options::EXTRA_RSYNC_COMPATIBLE_);
    if (parts.bufferSize) e.setBufferSize(_bufferSizeRequested);
    if (parts.properCopy) e.setNumberOfSources(static_cast<uint32_t>(_sources.size()));

    // Driven by a table: each row names a setter and the bits of its word, and each bit points to
    // a bool member of the options. A word without any bit on is not written.
    for (const OptionWord& word : _syncExOptionWords()) {
        uint16_t value = 0;
        for (const OptionBit& b : word.bits) {
            if (o.*b.option) value |= b.bit;
        }
        if (value != 0) (e.*word.set)(value);
    }
    // A window of 0 is left out, but a size of 0 is sent because it is a real limit. Negative
    // sizes mean unset, and testing before the cast keeps them from turning into huge unsigned
    // numbers.
    if (o.getSyncExModifyWindow > 0) e.setModifyWindow(static_cast<uint32_t>(o.getSyncExModifyWindow));
    if (o.getSyncExMinimumFileSize >= 0) e.setMinimumFileSize(static_cast<uint64_t>(o.getSyncExMinimumFileSize));
    if (o.getSyncExMaximumFileSize >= 0) e.setMaximumFileSize(static_cast<uint64_t>(o.getSyncExMaximumFileSize));

    // The level becomes two bits: 1 gives 0x0800, and 2 or more gives 0x0800 | 0x0400 = 0x0C00.
    const uint16_t oneFileSystem =
        bits({{o.getSyncExOneFileSystem >= 1, 0x0800}, {o.getSyncExOneFileSystem >= 2, 0x0400}});
    if (oneFileSystem != 0) e.setAlterFilterFlags(oneFileSystem);
    if (o.isSyncExSuper) e.setAlterOptionFlags(0x4000);
    if (o.getBwLimit >= 0) e.setBwLimit(static_cast<uint64_t>(o.getBwLimit));
    // Zero is sent, since allowing no deletion differs from setting no limit, which is a negative
    // number here.
    if (o.getSyncExNumberOfMaximumDeletion >= 0) {
        e.setNumberOfMaximumDeletion(static_cast<uint32_t>(o.getSyncExNumberOfMaximumDeletion));
    }

    if (o.isSyncExBackup) e.setFileReadWriteControlFlags(0x8000);
    if (parts.exchangeAls) {
        // The first bit is present whenever these settings are exchanged and the others add to it:
        // with keepOnAbort alone the word is 0x0C00, with both it is 0x1C00.
        e.setFileWriteFlags(
            bits({{true, 0x0800}, {_toExchange.keepOnAbort, 0x0400}, {_toExchange.keepOnPartialDirectory, 0x1000}}));
    }
    _writeFileIOOptions(e);

    // The switch decides, not the value, so a mode or an owner number of 0 can be sent on purpose.
    if (o.isUsingModePlus) e.setModePlus(o.getModePlus);
    if (o.isUsingModeMinus) e.setModeMinus(o.getModeMinus);
    if (o.isUsingModeDirectoryPlus) e.setModeDirectoryPlus(o.getModeDirectoryPlus);
    if (o.isUsingModeDirectoryMinus) e.setModeDirectoryMinus(o.getModeDirectoryMinus);
    if (o.isUsingOwnerNumber) e.setOwnerNumber(o.getOwnerNumber);
    if (o.isUsingGroupNumber) e.setGroupNumber(o.getGroupNumber);
    // The random lengths are written here and the prefix and suffix texts in _writeSyncExTexts,
    // both under the same condition.
    if (parts.exchangeAls) {
        e.setAtomicLikeSavingThreshold(static_cast<uint64_t>(_toExchange.threshold));
        e.setAtomicLikeSavingRandomPrefixLength(_toExchange.randomPrefixLength);
        e.setAtomicLikeSavingRandomSuffixLength(_toExchange.randomSuffixLength);
    }
}

void VuriTransferSessionOperationHandler::_putText(ZyrpRequestMessage* request, const std::string& value,
                                                   TextSetter setter) const {
    // An empty text is left out, so the element carries no field for it.
    if (value.empty()) return;
    const auto converted = _convert(value);
    // The element after a close is a fresh one.
    (request->transferSyncExOptions().*setter)(converted->getLength(), converted->getBytesPtr());
}

// Follows _writeSyncExFields and adds to the element that method began, since nothing has closed
// it yet.
void VuriTransferSessionOperationHandler::_writeSyncExTexts(ZyrpRequestMessage* request,
                                                            const SyncExRequestParts& parts) {
    const Values& o = _options;
    // The first mode modifier goes into the first element; the others follow
    // one an element.
    _modeModifiers.resetIterator();
    if (_modeModifiers.hasNext()) {
        writeModeModifier(request->transferSyncExOptions(), _modeModifiers.getNext());
    }
    _putText(request, o.getSyncExBackupDirectory, &Options::setBackupDirectory);
    _putText(request, o.getSyncExBackupSuffix, &Options::setBackupSuffix);
    _putText(request, o.getPatternDirs, &Options::setPatternDirs);
    if (o.isUsingOwnerName) _putText(request, o.getOwnerName, &Options::setOwnerName);
    if (o.isUsingGroupName) _putText(request, o.getGroupName, &Options::setGroupName);
    if (parts.properCopy) {
        // Written even when the path is empty, unlike the texts sent through _putText, because the
        // three flags carry information of their own.
        const auto path = _convert(_givenPath.path);
        request->transferSyncExOptions().setGivenPathInfo(_givenPath.source, _givenPath.exists, _givenPath.directory,
                                                          path->getLength(), path->getBytesPtr());
    }
    if (parts.exchangeAls) {
        _putText(request, _toExchange.prefix, &Options::setAtomicLikeSavingPrefix);
        _putText(request, _toExchange.suffix, &Options::setAtomicLikeSavingSuffix);
        _putText(request, _toExchange.temporaryDirectory, &Options::setAtomicLikeSavingTemporaryDirectory);
        _putText(request, _toExchange.partialDirectory, &Options::setAtomicLikeSavingPartialDirectory);
    }
}

void VuriTransferSessionOperationHandler::_writeSyncExItems(ZyrpRequestMessage* request) {
    const Values& o = _options;
    // One map, modifier or rule an element: each further one closes the
    // element that holds one already.
    const auto item = [request](uint16_t presence, uint16_t (Options::*word)() const, auto write) {
        // Looks at the word that word points to. With two user maps and one group map, the first
        // user map joins the open element, the second finds 0x0040 set and closes it to start
        // another, and the group map joins that second element because 0x0020 is still clear
        // there.
        if (request->hasTransferSyncExOptions() && ((request->transferSyncExOptions().*word)() & presence) != 0) {
            request->fixTransferSyncExOptions();
        }
        write(request->transferSyncExOptions());
    };
    // The converted texts are locals captured by reference. That works because item calls the
    // writer before it returns.
    const auto map = [this, &item](uint16_t presence, const auto& mapping, const char* line, auto setter) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, line, mapping.toString().c_str());
        const auto from = _convert(mapping.getFrom());
        const auto to = _convert(mapping.getTo());
        item(presence, &Options::getFileAttributeExFlags, [&](Options& e) {
            (e.*setter)(mapping.getFlags(), from->getLength(), from->getBytesPtr(), to->getLength(), to->getBytesPtr());
        });
    };
    for (_usermaps->resetIterator(); _usermaps->hasNext();) {
        map(FAEX_USERMAP_, _usermaps->getNext(), "on_next_req_msg_ex_opts usermap[%s]", &Options::setUsermap);
    }
    for (_groupmaps->resetIterator(); _groupmaps->hasNext();) {
        map(FAEX_GROUPMAP_, _groupmaps->getNext(), "on_next_req_msg_ex_opts groupmap[%s]", &Options::setGroupmap);
    }
    // The first mode modifier went into the first element, with the texts.
    _modeModifiers.resetIterator();
    // Steps over the modifier that _writeSyncExTexts has written; without this it would be sent
    // twice.
    if (_modeModifiers.hasNext()) _modeModifiers.getNext();
    while (_modeModifiers.hasNext()) {
        const auto& modifier = _modeModifiers.getNext();
        item(FAEX_MODE_MODIFIER_, &Options::getFileAttributeExFlags,
             [&modifier](Options& e) { writeModeModifier(e, modifier); });
    }
    // The rules go out in list order, one to an element, so their sequence survives the split over
    // several elements.
    for (_filters.resetIterator(); _filters.hasNext();) {
        const auto& rule = _filters.getNext();
        const auto pattern = _convert(rule.getPatternOrFilename());
        item(STRATEGY_FILTER_, &Options::getStrategyFlags, [&](Options& e) {
            e.setFilter(rule.getRule(), rule.getModifiers(), pattern->getLength(), pattern->getBytesPtr());
        });
    }
    // These two join whichever element is open after the items.
    _putText(request, o.getSyncExFilesFrom, &Options::setFilesFrom);
    _putText(request, o.getSyncExFilesFromSourceDirectory, &Options::setFilesFromSourceDirectory);
    // Closes the last element, because item closes one just when a further entry needs the room.
    request->fixTransferSyncExOptions();
}

void VuriTransferSessionOperationHandler::_onNextRequestSetupSyncExOptions(ZyrpRequestMessage* request) {
    // The parts are worked out once and passed to all steps, so the announcing bits and the values
    // behind them rest on the same answers. A buffer size is asked for just when the request has a
    // sequence.
    const SyncExRequestParts parts{hasSequence() && _bufferSizeRequested != 0, _fileFilterHandlerTakesPart(),
                                   _useProperCopyAndSync(), _useAtomicLikeSaving && _exchangeAtomicLikeSaving};
    // The need is tested first, so a request without options neither logs the version notice nor
    // throws for an unknown version.
    if (!_syncExOptionsNeeded(parts) || !_syncExOptionsExchangeable()) return;
    _writeSyncExFields(request->transferSyncExOptions(), parts);
    _writeSyncExTexts(request, parts);
    _writeSyncExItems(request);
}

void VuriTransferSessionOperationHandler::_onNextResponse(ZyrpResponseMessage* response) {
    const Values& o = _options;
    // The names of a list this receiving side read go back to the sender.
    if (!_initiator && VuriTransferFilesFromFile::isRemotePath(o.getSyncExFilesFrom)) {
        // Remembered before the loop, because a supply that was already finished must still be
        // announced when a name does not fit now.
        const bool finished = o.isSourceSupplyFinished;
        for (const std::string& source : _sources) {
            if (!_addSourcePath(*response, source)) break;
        }
        // Names that did not fit leave the supply open, with the first of them kept in
        // _pendingSource.
        if (_pendingSource.empty()) _options.isSourceSupplyFinished = true;
        if (_pendingSource.empty() || finished) response->setSourceFlags(OPENING_SOURCE_SUPPLIED_);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_resp_msg files_from_s_r_list src_supplied=%d",
                      _options.isSourceSupplyFinished ? 1 : 0);
    }
    // An opening refused already keeps its reason.
    if (_pathsSet && _getAbortReason() == 0) {
        // An initiator skips the check of its own destination. For a responder that check goes
        // first, and the general validation runs just when it finds nothing, so the more specific
        // reason is kept.
        uint16_t reason = _initiator ? 0 : _destinationRefusal();
        if (reason == 0) reason = _validateDestinationAndSources();
        if (reason != 0) _setupAbortReason(reason);
    }
    // The answer carries the size in use, where the request carried the size asked for.
    const bool bufferSize = _bufferSizeInUse != 0;
    const bool fileFilter = _fileFilterHandlerTakesPart();
    const bool needed =
        bufferSize || fileFilter || _fileIOExtensionRequested() || o.getFileIOExtensionAlignmentIOThreshold > 0;
    // As in the request, the version is looked at after the need. The fields fit into one element,
    // which is closed at once.
    if (needed && _syncExOptionsExchangeable()) {
        Options& e = response->transferSyncExOptions();
        if (bufferSize) e.setBufferSize(_bufferSizeInUse);
        if (fileFilter) e.setFlags(Options::FLAGS_FILE_FILTER_HANDLER_);
        if (o.isSyncExRsyncCompatible) e.setExtraOptionFlags(Options::EXTRA_RSYNC_COMPATIBLE_);
        const uint16_t flags = bits({{o.getSkipZyrFile, Options::FLAGS_SKIP_ZYR_FILES_},
                                     {o.getIntegrityCheckOnResume, Options::FLAGS_INTEGRITY_CHECK_ON_RESUME_},
                                     {o.getFixCurrentAmountOnResume, Options::FLAGS_FIX_CURRENT_AMOUNT_ON_RESUME_}});
        if (flags != 0) e.setFlags(flags);
        _writeFileIOOptions(e);
        response->fixTransferSyncExOptions();
    }
    // Follows the path checks above, so that a reason they set is part of this response.
    _setupAbort(response);
}

}  // namespace _zyr::driver::transfer::session
