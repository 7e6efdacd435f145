// How the accepting side's transfer handler reads the peer's HELLO and
// REQUEST: who sends the files, the modes, the operation option word, the
// transfer options elements and the paths.
#include <memory>
#include <string>

#include "engine/operations/VuriException.h"
#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/operations/document-roots/ZyrnSessionDocumentRoots.h"
#include "engine/protocol/bodies/paths/ZyrpStructModeExtensionBody.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/runtime/owners-and-modes/ZyruUnixGroupMap.h"
#include "engine/runtime/owners-and-modes/ZyruUnixGroupMapList.h"
#include "engine/runtime/owners-and-modes/ZyruUnixModeModifier.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMap.h"
#include "engine/runtime/owners-and-modes/ZyruUnixOwnerMapList.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/properties/ZyrpMappedUser.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "engine/transfer/output/ZyrdtFileIOExtensionLog.h"
#include "engine/transfer/ZyrdtTransferModes.h"
#include "engine/transfer/filter/VuriTransferFileFilter.h"
#include "engine/transfer/session/VuriTransferFilesFromFile.h"
#include "engine/transfer/session/VuriTransferOpeningFlags.h"
#include "engine/transfer/session/VuriTransferPeerValues.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoSecurityException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::session {

using _zyr::proto::ZyrpException;
using _zyr::proto::ZyrpProtocolVersionUtility;
using _zyr::proto::msg::ZyrpRequestMessage;
using Options = _zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions;

namespace {
using Handler = VuriTransferSessionOperationHandler;
constexpr const char* CLAZZ = Handler::LOG_TAG_;

constexpr uint8_t VERSION_2_0_ = 0x10;
// The bits of the operation option word that stay this side's own whatever
// the peer sends: how document points are validated is the accepting side's
// policy.
constexpr uint32_t OWN_OPTION_BITS_ = VuriTransferSessionOperationHandler::OPTION_VALIDATE_DOC_POINT_IN_CANONICAL_;

}  // namespace

std::string VuriTransferSessionOperationHandler::_invert(uint16_t length, const uint8_t* bytes) const {
    if (length == 0) return std::string();
    const _zyr::proto::ZyrpString text(length, bytes);
    return _sconv()->invert(text);
}

// The accepting side.

void VuriTransferSessionOperationHandler::_takePeerRole(bool peerSends) {
    _initiator = !peerSends;
    _setDocAccType(peerSends ? VuriDocumentRoot::DOC_ACC_WRITE_ : VuriDocumentRoot::DOC_ACC_READ_);
}

void VuriTransferSessionOperationHandler::_helloOnNotified(const _zyr::proto::msg::ZyrpHelloMessage* hello) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "hello_msg_on_notified ...");
    if (!_sessionHandler()->requiresApplicationIsolationOnSessionNegotiation()) {
        _takePeerRole(hello->hasFlags(OPENING_FLAGS_SRC_));
        _copyMode = hello->getModeCopy();
        _overwriteMode = hello->getModeOverwrite();
        _failAction = hello->getModeFaultAction();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "hello_msg_on_notified src/modes set");
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "hello_msg_on_notified done.");
}

void VuriTransferSessionOperationHandler::_validateModesReceived() {
    using Mode = _zyr::proto::msg::_struct::body::ZyrpStructModeExtensionBody;
    // This side cannot halt the way HALT_EX asks.
    if (Mode::isCopyModeSupported(_copyMode) && Mode::isOverwriteModeSupported(_overwriteMode) &&
        Mode::isFaultActionModeSupported(_failAction) &&
        _failAction != static_cast<uint8_t>(ZyrdtFailActionMode::HALT_EX)) {
        return;
    }
    _SEFOLogInfo(CLAZZ, 0, __LINE__,
                 "Unknown copy mode, overwrite mode or failure action mode was received (copy=%u, overwrite=%u, "
                 "failure=%u).",
                 _copyMode, _overwriteMode, _failAction);
    if (_getAbortReason() == 0) _loadAbortReason(ZyrpReasonCodes::REASON_NEGOTIATION_FAILED);
}

void VuriTransferSessionOperationHandler::_requestOnNotified(ZyrpRequestMessage* request) {
    const _zyr::proto::ZyrpSessionProperties& session = *_driverSessionProperties();
    if (hasSequence()) {
        if (request->hasOperationOptions() &&
            ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_EXCHANGE_OPR_OPTS_,
                                                    session.getNegotiatedProtocolVersion())) {
            const uint32_t own = _getOptionsAsInt() & OWN_OPTION_BITS_;
            _setOptionsAsInt((request->getOperationOptionsFlagOptions() & ~OWN_OPTION_BITS_) | own);
        }
        _takePeerRole(request->hasOperationIndicatorFlags(OPENING_FLAGS_SRC_));
        if (request->hasModes()) {
            _copyMode = request->getModeCopy();
            _overwriteMode = request->getModeOverwrite();
            _failAction = request->getModeFaultAction();
        }
    } else if (_sessionHandler()->requiresApplicationIsolationOnSessionNegotiation()) {
        _takePeerRole(request->hasFlags(OPENING_FLAGS_SRC_));
        _copyMode = request->getModeCopy();
        _overwriteMode = request->getModeOverwrite();
        _failAction = request->getModeFaultAction();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified src/modes set in sess negotiation");
    }
    _validateModesReceived();
    _requestOnNotifiedLoadSyncExOptions(request);
    _pathsSet = _requestOnNotifiedTakePaths(*request) || !_options.getSyncExFilesFrom.empty();
}

bool VuriTransferSessionOperationHandler::_requestOnNotifiedTakePaths(ZyrpRequestMessage& request) {
    const _zyr::proto::ZyrpSessionProperties& session = *_driverSessionProperties();
    const auto destination = [&]() {
        _options.getDestination = _invert(request.getDestinationPathLength(), request.getDestinationPathPtr());
        return !_options.getDestination.empty();
    };
    const auto requestSources = [&]() {
        bool any = false;
        for (uint16_t i = 0; i < request.getNumberOfSourcePaths(); ++i) {
            const std::string source = _invert(request.getSourcePathLength(i), request.getSourcePathPtr(i));
            _appendSource(source);
            any = any || !source.empty();
        }
        return any;
    };
    bool anyPath = false;
    const std::string& list = _options.getSyncExFilesFrom;
    if (list.empty()) {
        if (_initiator) {
            anyPath = requestSources();
            _options.isSourceSupplyFinished =
                request.hasSourceFlags(OPENING_SOURCE_SUPPLIED_) ||
                (session.getPeerProtocolVersion() == 0 && !hasSequence() && request.hasFlags(OPENING_SOURCE_SUPPLIED_));
        } else {
            _options.isSourceSupplyFinished = true;
            anyPath = destination();
        }
    } else {
        if (_options.getSyncExFilesFromSourceDirectory.empty()) {
            peer::refuse(CLAZZ, __LINE__, "A files-from list was given without its source directory.");
        }
        if (!VuriTransferFilesFromFile::isRemotePath(list)) {
            if (_initiator) {
                anyPath = requestSources();
                _options.isSourceSupplyFinished = request.hasSourceFlags(OPENING_SOURCE_SUPPLIED_);
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified files_from_s_i_no_list src_supplied=%d",
                              _options.isSourceSupplyFinished ? 1 : 0);
            } else {
                _options.isSourceSupplyFinished = true;
                anyPath = destination();
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified files_from_s_r_no_list src_supplied=%d", 1);
            }
        } else {
            anyPath = _readPeerNamedFilesFrom();
            if (_initiator) {
                _options.isSourceSupplyFinished = true;
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified files_from_s_i_list src_supplied=%d", 1);
            } else {
                anyPath = destination();
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified files_from_s_r_list src_supplied pending ...");
            }
        }
    }
    return anyPath;
}

bool VuriTransferSessionOperationHandler::_readPeerNamedFilesFrom() {
    const _zyr::proto::ZyrpSessionProperties& session = *_driverSessionProperties();
    std::string path = VuriTransferFilesFromFile::getPathPart(_options.getSyncExFilesFrom);
    // The standard input of a server is no list a client may name.
    if (path.size() == 1 && path[0] == '-')
        peer::refuse(CLAZZ, __LINE__, "A files-from list on the standard input was named.");
    if (path.empty() || path.front() != '/') {
        if (session.getWorkingDirectory().empty()) throw sefo::io::SefoFileNotFoundException(CLAZZ, __LINE__);
        path = session.getWorkingDirectory() + "/" + path;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified files_from file %s", path.c_str());
    // The list is read only where the session's document roots let this
    // user read; a session without roots lets every path be read.
    _zyr::driver::VuriDocumentRoots unbounded;
    _zyr::driver::VuriDocumentRoots* roots = &unbounded;
    if (_zyr::proto::ZyrpSessionDocumentRoots* held = session.getDocumentRoots(); held != nullptr) {
        auto* own = dynamic_cast<_zyr::node::ZyrnSessionDocumentRoots*>(held);
        if (own == nullptr) throw sefo::io::SefoFileNotFoundException(CLAZZ, __LINE__);
        roots = &own->getDocumentRoots();
    }
    std::unique_ptr<VuriTransferFilesFromFile> file;
    try {
        // Opened as the user the session acts for, as its operations open
        // their files: a list that user may not read is not read.
        _zyr::util::ZyruFileSystemIdentity::Scope asUser;
        _zyr::proto::ZyrpMappedUser::actAs(session, asUser);
        file.reset(VuriTransferFilesFromFile::createInstance(
            _zyr::_rt::ZyrFile(path), *roots, isValidateDocumentPointInCanonical(), _options.isSyncExFrom0));
    } catch (const VuriException& e) {
        _refuseOpening(e.getMessage(), e.getReason());
        return false;
    } catch (const sefo::_rt::SefoSecurityException& e) {
        _refuseOpening(std::string("The files-from list could not be opened as the session's user: ") + e.what(),
                       ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
        return false;
    }
    bool anyPath = false;
    try {
        while (file->hasNextPath()) {
            const std::string entry = file->getNextPath();
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified files_from path %s", entry.c_str());
            _appendSource(entry);
            anyPath = anyPath || !entry.empty();
        }
    } catch (const sefo::io::SefoIOException& e) {
        _refuseOpening(e.getMessage(), ZyrpReasonCodes::REASON_READ_ERROR);
        return false;
    }
    return anyPath;
}

void VuriTransferSessionOperationHandler::_keepPeerValue(std::string& value, const char* what, PeerValueCheck check) {
    try {
        check(CLAZZ, value, what, __LINE__);
    } catch (const ZyrpException& e) {
        _refuseOpening(e.getMessage(), e.getReason());
        value.clear();
    }
}

void VuriTransferSessionOperationHandler::_refuseOpening(const std::string& message, uint16_t reason) {
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", message.c_str());
    if (_getAbortReason() == 0) _loadAbortReason(reason);
}

void VuriTransferSessionOperationHandler::_requestOnNotifiedLoadSyncExOptions(ZyrpRequestMessage* request) {
    if (request == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    request->resetTransferSyncExOptionsIterator();
    while (request->hasNextTransferSyncExOptions()) {
        try {
            request->nextTransferSyncExOptions();
        } catch (const _zyr::proto::msg::ZyrpMessageException&) {
            peer::refuse(CLAZZ, __LINE__, "An announced options element is missing.");
        }
        if (request->hasTransferSyncExOptions()) _loadSyncExOptions(request->transferSyncExOptions());
    }
    _options.isUseFileFilterHandler = _options.isUseFileFilterHandler || _fileFilterHandlerTakesPart();
    _filters.fix();
    _logLoadedSyncExOptions();
}

void VuriTransferSessionOperationHandler::_loadSyncExOptions(const Options& e) {
    _loadSyncExFlags(e);
    _loadSyncExSelection(e);
    _loadSyncExModesAndMaps(e);
    _loadSyncExBackupAndOwners(e);
    _loadAtomicLikeSaving(e, _useAtomicLikeSaving && _exchangeAtomicLikeSaving);
    _loadSyncExFileIO(e);
}

void VuriTransferSessionOperationHandler::_loadSyncExFlags(const Options& e) {
    Values& o = _options;
    if (e.hasExtraOptionFlags(Options::EXTRA_RSYNC_COMPATIBLE_)) {
        o.isSyncExRsyncCompatible = true;
        if (_driverSessionProperties()->getPeerProtocolVersion() == VERSION_2_0_) {
            _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
            throw ZyrpException(CLAZZ, __LINE__, ZyrpReasonCodes::REASON_FEATURE_UNSUPPORTED);
        }
    }
    if (e.hasExtraOptionFlags(Options::EXTRA_RSYNC_COMPATIBLE_2_)) o.isSyncExRsyncCompatible2 = true;
    if (e.hasFlags(Options::FLAGS_SYNC_EX_)) o.isSyncEx = true;
    if (e.hasFlags(Options::FLAGS_BUFFER_SIZE_)) {
        if (hasSequence()) {
            uint64_t chosen = e.getBufferSize();
            if (_bufferSizeRequested != 0 && _bufferSizeRequested < chosen) {
                _SEFOLogInfo(CLAZZ, 0, __LINE__, "Limit buffer size from %llu to %llu.",
                             static_cast<unsigned long long>(chosen),
                             static_cast<unsigned long long>(_bufferSizeRequested));
                chosen = _bufferSizeRequested;
            }
            _bufferSizeInUse = chosen;
        } else {
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "Requesting a buffer size from client will be ignored since it is out of operations of API.");
        }
    }
    if (e.hasFlags(Options::FLAGS_PATTERN_DIRS_))
        o.getPatternDirs = _invert(e.getPatternDirsLength(), e.getPatternDirsPtr());
    if (e.hasFlags(Options::FLAGS_FILE_FILTER_HANDLER_)) o.isUseFileFilterHandler = true;
    if (e.hasFlags(Options::FLAGS_NUMBER_OF_SOURCES_)) _numberOfGivenSources = e.getNumberOfSources();
    if (e.hasFlags(Options::FLAGS_GIVEN_PATH_INFO_)) {
        e.getGivenPathInfoFlags(&_givenPath.source, &_givenPath.exists, &_givenPath.directory);
        _givenPath.path = _invert(e.getGivenPathInfoLength(), e.getGivenPathInfoPtr());
    }
    if (e.hasFlags(Options::FLAGS_NO_DIRECTORY_CREATION_BY_SOURCE_DIRECTORY_NAME_))
        o.isNoDirectoryCreationBySourceDirectoryName = true;
    if (e.hasFlags(Options::FLAGS_SKIP_ZYR_FILES_)) o.getSkipZyrFile = true;
    if (e.hasFlags(Options::FLAGS_INTEGRITY_CHECK_ON_RESUME_)) o.getIntegrityCheckOnResume = true;
    if (e.hasFlags(Options::FLAGS_FIX_CURRENT_AMOUNT_ON_RESUME_)) o.getFixCurrentAmountOnResume = true;

    // Each bit present switches its option on; an absent one leaves it.
    for (const OptionWord& word : _syncExOptionWords()) {
        for (const OptionBit& b : word.bits) {
            if ((e.*word.has)(b.bit)) o.*b.option = true;
        }
    }
    if (e.hasAlterFilterFlags(0x0800)) o.getSyncExOneFileSystem = 1;
    if (e.hasAlterFilterFlags(0x0400)) o.getSyncExOneFileSystem = 2;
    // Whether this side acts with its privileges is its own decision: the
    // peer's super flag is not taken.
    if (e.hasAlterOptionFlags(0x4000)) _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified super ignored");
}

void VuriTransferSessionOperationHandler::_loadSyncExSelection(const Options& e) {
    Values& o = _options;
    if (e.hasModifiedSizeChecksumFilterFlags(0x0004))
        o.getSyncExModifyWindow = peer::clampedTo<int32_t>(e.getModifyWindow());
    if (e.hasModifiedSizeChecksumFilterFlags(0x0002)) {
        o.getSyncExMinimumFileSize = peer::clampedTo<int64_t>(e.getMinimumFileSize());
    }
    if (e.hasModifiedSizeChecksumFilterFlags(0x0001)) {
        o.getSyncExMaximumFileSize = peer::clampedTo<int64_t>(e.getMaximumFileSize());
    }
    if (e.hasStrategyFlags(0x0200)) {
        filter::VuriTransferFileFilter rule;
        try {
            rule.setRule(e.getFilterRule());
            rule.setModifiers(e.getFilterModifiers());
            rule.setPatternOrFilename(_invert(e.getFilterPatternLength(), e.getFilterPatternPtr()));
        } catch (const sefo::_rt::SefoException&) {
            peer::refuse(CLAZZ, __LINE__, "A filter rule of the peer is not valid.");
        }
        _filters.add(rule);
    }
    if (e.hasStrategyFlags(0x0008)) o.getSyncExFilesFrom = _invert(e.getFilesFromLength(), e.getFilesFromPtr());
    if (e.hasStrategyFlags(0x0010)) {
        o.getSyncExFilesFromSourceDirectory =
            _invert(e.getFilesFromSourceDirectoryLength(), e.getFilesFromSourceDirectoryPtr());
    }
    if (e.hasStrategyFlags(0x0004)) o.getBwLimit = peer::clampedTo<int64_t>(e.getBwLimit());
    if (e.hasStrategyFlags(0x0002)) {
        o.getSyncExNumberOfMaximumDeletion = peer::clampedTo<int32_t>(e.getNumberOfMaximumDeletion());
    }
}

void VuriTransferSessionOperationHandler::_loadSyncExModesAndMaps(const Options& e) {
    if (e.hasFileAttributeExFlags(0x0080)) {
        _zyr::util::ZyruUnixModeModifier modifier;
        uint8_t operations[_zyr::util::ZyruUnixModeModifier::MAX_OPERATIONS];
        e.getModeModifierOperations(operations);
        for (const uint8_t operation : operations) {
            if (operation != 0 && !_zyr::util::ZyruUnixModeModifier::supportsOperation(operation)) {
                peer::refuse(CLAZZ, __LINE__, "A mode modifier of the peer is not valid.");
            }
        }
        modifier.setFlags(e.getModeModifierFlags());
        modifier.setMask(static_cast<uint16_t>(e.getModeModifierMask()));
        modifier.setModifier(static_cast<uint16_t>(e.getModeModifierModifier()));
        modifier.setOperations(operations);
        _modeModifiers.add(modifier);
    }
    // A user or group map: its flags must name its kind.
    const auto loadMap = [this](auto map, uint16_t mark, uint16_t flags, uint16_t fromLength, const uint8_t* from,
                                uint16_t toLength, const uint8_t* to, void (Handler::*assertList)() const, auto& list,
                                const char* kind, const char* line) {
        if ((flags & mark) == 0)
            peer::refuse(CLAZZ, __LINE__, std::string("A ") + kind + " of the peer is not marked as one.");
        try {
            map.setFlags(flags);
            map.setFrom(_invert(fromLength, from));
            map.setTo(_invert(toLength, to));
        } catch (const sefo::_rt::SefoException&) {
            peer::refuse(CLAZZ, __LINE__, std::string("A ") + kind + " of the peer is not valid.");
        }
        (this->*assertList)();
        list->add(map);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, line, map.toString().c_str());
    };
    if (e.hasFileAttributeExFlags(0x0040)) {
        loadMap(_zyr::util::ZyruUnixOwnerMap(), _zyr::util::ZyruUnixOwnerGroupMap::FLAG_OWNER, e.getUsermapFlags(),
                e.getUsermapFromLength(), e.getUsermapFromPtr(), e.getUsermapToLength(), e.getUsermapToPtr(),
                &Handler::_assertUsermaps, _usermaps, "user map", "req_msg_on_notified_load_ex_opts usermap[%s]");
    }
    if (e.hasFileAttributeExFlags(0x0020)) {
        loadMap(_zyr::util::ZyruUnixGroupMap(), _zyr::util::ZyruUnixOwnerGroupMap::FLAG_GROUP, e.getGroupmapFlags(),
                e.getGroupmapFromLength(), e.getGroupmapFromPtr(), e.getGroupmapToLength(), e.getGroupmapToPtr(),
                &Handler::_assertGroupmaps, _groupmaps, "group map", "req_msg_on_notified_load_ex_opts groupmap[%s]");
    }
}

void VuriTransferSessionOperationHandler::_loadSyncExBackupAndOwners(const Options& e) {
    Values& o = _options;
    if (e.hasFileReadWriteControlFlags(0x8000)) o.isSyncExBackup = true;
    if (e.hasFileReadWriteControlFlags(0x4000)) {
        o.getSyncExBackupDirectory = _invert(e.getBackupDirectoryLength(), e.getBackupDirectoryPtr());
        // As the saving folders: a side that sends makes no backup, and the
        // peer's backup folder lies on the peer's side, anywhere it chose
        // (an absolute one refused its download at the start).
        if (!_initiator) _keepPeerValue(o.getSyncExBackupDirectory, "backup directory", peer::checkDirectory);
    }
    if (e.hasFileReadWriteControlFlags(0x2000)) {
        o.getSyncExBackupSuffix = _invert(e.getBackupSuffixLength(), e.getBackupSuffixPtr());
        _keepPeerValue(o.getSyncExBackupSuffix, "backup suffix", peer::checkNamePart);
    }
    const auto number = [](bool using_, bool& on, uint32_t value, uint32_t& field) {
        if (!using_) return;
        on = true;
        field = value;
    };
    number(e.hasFileAttributeFlags(0x0080), o.isUsingModePlus, e.getModePlus(), o.getModePlus);
    number(e.hasFileAttributeFlags(0x0040), o.isUsingModeMinus, e.getModeMinus(), o.getModeMinus);
    number(e.hasFileAttributeFlags(0x0020), o.isUsingModeDirectoryPlus, e.getModeDirectoryPlus(),
           o.getModeDirectoryPlus);
    number(e.hasFileAttributeFlags(0x0010), o.isUsingModeDirectoryMinus, e.getModeDirectoryMinus(),
           o.getModeDirectoryMinus);
    number(e.hasFileAttributeFlags(0x0008), o.isUsingOwnerNumber, e.getOwnerNumber(), o.getOwnerNumber);
    number(e.hasFileAttributeFlags(0x0002), o.isUsingGroupNumber, e.getGroupNumber(), o.getGroupNumber);
    if (e.hasFileAttributeFlags(0x0004)) {
        o.isUsingOwnerName = true;
        o.getOwnerName = _invert(e.getOwnerNameLength(), e.getOwnerNamePtr());
    }
    if (e.hasFileAttributeFlags(0x0001)) {
        o.isUsingGroupName = true;
        o.getGroupName = _invert(e.getGroupNameLength(), e.getGroupNamePtr());
    }
}

void VuriTransferSessionOperationHandler::_loadSyncExFileIO(const Options& e) {
    Values& o = _options;
    // The writer's point of view turned to this side's: the writer's own
    // side is this side's peer.
    const auto fio = [&e](uint32_t bit, bool& option) { option = option || e.hasFileIOFlags(bit); };
    fio(Options::FILE_IO_DIRECT_, o.getFileIOExtensionDirect);
    fio(Options::FILE_IO_ASYNC_LINUX_, o.getFileIOExtensionAsyncLinux);
    fio(Options::FILE_IO_WORKS_ON_LOCAL_, o.getFileIOExtensionWorksOnRemote);
    fio(Options::FILE_IO_WORKS_ON_REMOTE_, o.getFileIOExtensionWorksOnLocal);
    fio(Options::FILE_IO_WORKS_IN_DYNAMIC_, o.getFileIOExtensionWorksInDynamic);
    if (e.hasFileIOFlags(Options::FILE_IO_LOCAL_ALIGNMENT_))
        o.getFileIOExtensionRemoteAlignment = e.getFileIOLocalAlignment();
    if (e.hasFileIOFlags(Options::FILE_IO_REMOTE_ALIGNMENT_))
        o.getFileIOExtensionLocalAlignment = e.getFileIORemoteAlignment();
    if (e.hasFileIOFlags(Options::FILE_IO_ALIGNMENT_IO_THRESHOLD_)) {
        o.getFileIOExtensionAlignmentIOThreshold = peer::clampedTo<int64_t>(e.getFileIOAlignmentIOThreshold());
    }
    if (e.hasFileIOFlags(Options::FILE_IO_ASYNC_MAX_EVENTS_))
        o.getFileIOExtensionAsyncMaxEvents = peer::clampedTo<int32_t>(e.getFileIOAsyncMaxEvents());
    if (e.hasFileIOFlags(Options::FILE_IO_PRE_ALLOCATION_))
        o.getFileIOExtensionPreAllocation = e.getFileIOPreAllocation();
    if (e.hasFileIOFlags(Options::FILE_IO_PRE_ALLOCATION_LENGTH_)) {
        o.getFileIOExtensionPreAllocationLength = peer::clampedTo<int64_t>(e.getFileIOPreAllocationLength());
    }
}

// The atomic-like saving the peer asks this side to use. A side that
// exchanges its own refuses the peer's (refuse); the directories and name
// parts must keep this side's files beneath the destination. A side that
// sends writes no file: the directories are then the peer's own, which it
// may have chosen anywhere on its side.
void VuriTransferSessionOperationHandler::_loadAtomicLikeSaving(const Options& e, bool refuseAll) {
    const bool writesHere = !_initiator;
    const auto item = [&](bool present, auto assign) {
        if (!present) return;
        if (refuseAll)
            peer::refuse(CLAZZ, __LINE__, "Atomic-like saving values were sent to a side that exchanges its own.");
        assign();
    };
    AtomicLikeSaving& x = _exchanged;
    item(e.hasFileWriteFlags(0x0800), [&] { _exchangedInUse = true; });
    item(e.hasFileWriteFlags(0x0400), [&] { x.keepOnAbort = true; });
    item(e.hasFileWriteFlags(0x1000), [&] { x.keepOnPartialDirectory = true; });
    item(e.hasFileReadWriteControlFlags(0x1000),
         [&] { x.threshold = peer::clampedTo<int64_t>(e.getAtomicLikeSavingThreshold()); });
    item(e.hasFileReadWriteControlFlags(0x0200), [&] {
        x.prefix = _invert(e.getAtomicLikeSavingPrefixLength(), e.getAtomicLikeSavingPrefixPtr());
        _keepPeerValue(x.prefix, "temporary file prefix", peer::checkNamePart);
    });
    item(e.hasFileReadWriteControlFlags(0x0100), [&] {
        x.suffix = _invert(e.getAtomicLikeSavingSuffixLength(), e.getAtomicLikeSavingSuffixPtr());
        _keepPeerValue(x.suffix, "temporary file suffix", peer::checkNamePart);
    });
    item(e.hasFileReadWriteControlFlags(0x0080),
         [&] { x.randomPrefixLength = e.getAtomicLikeSavingRandomPrefixLength(); });
    item(e.hasFileReadWriteControlFlags(0x0040),
         [&] { x.randomSuffixLength = e.getAtomicLikeSavingRandomSuffixLength(); });
    item(e.hasFileReadWriteControlFlags(0x0020), [&] {
        x.temporaryDirectory =
            _invert(e.getAtomicLikeSavingTemporaryDirectoryLength(), e.getAtomicLikeSavingTemporaryDirectoryPtr());
        if (writesHere) _keepPeerValue(x.temporaryDirectory, "temporary directory", peer::checkDirectory);
    });
    item(e.hasFileReadWriteControlFlags(0x0010), [&] {
        x.partialDirectory =
            _invert(e.getAtomicLikeSavingPartialDirectoryLength(), e.getAtomicLikeSavingPartialDirectoryPtr());
        if (writesHere) _keepPeerValue(x.partialDirectory, "partial directory", peer::checkDirectory);
    });
}

void VuriTransferSessionOperationHandler::_logLoadedSyncExOptions() const {
    const Values& o = _options;
    if (_useAtomicLikeSaving && _exchangeAtomicLikeSaving) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified_load_ex_opts als exchange[not_received or ignored]");
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "req_msg_on_notified_load_ex_opts als exchanged[%d, prefix=%s(%lu), suffix=%s(%lu), temp_dir=%s, "
                      "part_dir=%s, threshold=%lld, keep_on_abort=%d, keep_on_part_dir=%d]",
                      _exchangedInUse ? 1 : 0, _exchanged.prefix.c_str(),
                      static_cast<unsigned long>(_exchanged.prefix.size()), _exchanged.suffix.c_str(),
                      static_cast<unsigned long>(_exchanged.suffix.size()), _exchanged.temporaryDirectory.c_str(),
                      _exchanged.partialDirectory.c_str(), static_cast<long long>(_exchanged.threshold),
                      _exchanged.keepOnAbort ? 1 : 0, _exchanged.keepOnPartialDirectory ? 1 : 0);
    }
    const char* const step = "req_msg_on_notified_load_ex_opts";
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "%s sync_ex %d[m=%d,%d,%d, s=%d,%d, and=%d, ex_ms=%d, no_new=%d, no_exist=%d, delete=%d, sum=%d]",
                  step, o.isSyncEx ? 1 : 0, o.isSyncExIncludeModifiedNewer ? 1 : 0,
                  o.isSyncExIncludeModifiedIdent ? 1 : 0, o.isSyncExIncludeModifiedOlder ? 1 : 0,
                  o.isSyncExIncludeSizeIdent ? 1 : 0, o.isSyncExIncludeSizeDifferent ? 1 : 0,
                  o.isSyncExAndIncludes ? 1 : 0, o.isSyncExExcludeModifiedSizeIdent ? 1 : 0,
                  o.isSyncExIgnoreNew ? 1 : 0, o.isSyncExIgnoreExisting ? 1 : 0,
                  o.isSyncExDeleteExtraneousFromDestination ? 1 : 0, o.isSyncExUseChecksum ? 1 : 0);
    _logSyncExOptions(step);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s sync_ex2-files-from [%s, src_dir=%s]", step, o.getSyncExFilesFrom.c_str(),
                  o.getSyncExFilesFromSourceDirectory.c_str());
    _logBackupOptions(step);
    _logAttributeOptions(step);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified_load_ex_opts file_filter_handler %d",
                  o.isUseFileFilterHandler ? 1 : 0);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified_load_ex_opts num_of_sources %u", _numberOfGivenSources);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified_load_ex_opts given_path_info src=%d, exists=%d, dir=%d, %s",
                  _givenPath.source ? 1 : 0, _givenPath.exists ? 1 : 0, _givenPath.directory ? 1 : 0,
                  _givenPath.path.c_str());
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "req_msg_on_notified_load_ex_opts no_dir_creation_by_src_dir_name=%d, skip_zyr_file=%d, "
                  "integrity_check_on_resume=%d, fix_current_amount_on_resume=%d",
                  o.isNoDirectoryCreationBySourceDirectoryName ? 1 : 0, o.getSkipZyrFile ? 1 : 0,
                  o.getIntegrityCheckOnResume ? 1 : 0, o.getFixCurrentAmountOnResume ? 1 : 0);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified_load_ex_opts bwlimit %lld",
                  static_cast<long long>(o.getBwLimit));
    logFileIOExtension(CLAZZ, __LINE__, "req_msg_on_notified_load_ex_opts", _options);
}

}  // namespace _zyr::driver::transfer::session
