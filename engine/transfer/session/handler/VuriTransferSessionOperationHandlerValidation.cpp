// The accepting side's checks before it answers a REQUEST: that the
// destination of a receiving side can be made, and, for proper copy and
// sync, that the shape of the sources fits the destination.
#include <memory>
#include <string>

#include "engine/operations/VuriUtility.h"
#include "engine/operations/document-roots/ZyrnSessionDocumentRoots.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/ZyrdtTransferModes.h"
#include "engine/transfer/initiator/sources/ZyrdtiSource.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::session {

using _zyr::_rt::ZyrFile;
using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionUtility;

namespace {
constexpr const char* CLAZZ = VuriTransferSessionOperationHandler::LOG_TAG_;

constexpr uint16_t REASON_SOURCES_NOT_TO_DIRECTORY_ = 0xA012;
constexpr uint8_t OVERWRITE_WIRE_SYNC_ = 4;

bool hasWildcardsInName(const ZyrFile& file) {
    return _zyr::driver::VuriUtility::hasWildcards(file.getName());
}

// A given-path information that does not fit the side's role.
uint16_t inconsistent(int line, const char* what) {
    _SEFOLogUnexpected(CLAZZ, 0, line, "%s", what);
    return ZyrpReasonCodes::REASON_PROTO_ERROR;
}

uint16_t failedCheck(int line, const sefo::_rt::SefoException& e) {
    _SEFOLogInfo(CLAZZ, 0, line, "%s", ZyrdtSafeName::escape(e.what()).c_str());
    return ZyrpReasonCodes::REASON_INTERNAL_ERROR;
}
}  // namespace

bool VuriTransferSessionOperationHandler::_useProperCopyAndSync() const {
    return isUseProperCopyAndSync() && _hasProtocolVersion() &&
           ZyrpProtocolVersionUtility::isSupported(ZyrpProtocolVersionUtility::FEATURE_PROPER_CP_SYNC_SUPPORT_,
                                                   _getProtocolVersion());
}

std::unique_ptr<ZyrFile> VuriTransferSessionOperationHandler::_makeDestination() const {
    const _zyr::proto::ZyrpSessionProperties& session = *_driverSessionProperties();
    const std::string path =
        _zyr::driver::VuriUtility::replaceTildeAsHomeDirectory(_options.getDestination, session.getUserHomeDirectory());
    std::string parent;
    if (path.empty() || path.front() != '/') {
        parent = session.getWorkingDirectory().empty() ? session.getUserHomeDirectory() : session.getWorkingDirectory();
        if (parent.empty()) {
            throw sefo::io::SefoFileNotFoundException(CLAZZ, __LINE__,
                                                      "A parent path for a relative path as destination is empty.");
        }
    }
    try {
        return parent.empty() ? std::make_unique<ZyrFile>(path) : std::make_unique<ZyrFile>(parent, path);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// A destination outside the roots is refused as such before what is, or
// is not, there is looked at: the peer learns nothing of what lies there.
uint16_t VuriTransferSessionOperationHandler::_destinationRefusal() const {
    try {
        const std::unique_ptr<ZyrFile> destination = _makeDestination();
        if (const uint16_t outside =
                _zyr::node::ZyrnSessionDocumentRoots::outsideRefusal(*_driverSessionProperties(), *destination))
            return outside;
    } catch (const sefo::_rt::SefoException&) {
        // No destination to judge: the look below tells why.
    }
    return _destinationExists();
}

uint16_t VuriTransferSessionOperationHandler::_destinationExists() const {
    if (ZyrpProtocolVersion::getVersionNumber(_driverSessionProperties()->getPeerProtocolVersion()) == 0 &&
        !hasSequence() && _ensureDestination) {
        // Such a peer expects the destination to be made for it; the
        // check is not skipped unseen.
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "The destination (%s) is made without a check for a peer at protocol version 0.",
                     ZyrdtSafeName::escape(_options.getDestination).c_str());
        return 0;
    }
    try {
        const std::unique_ptr<ZyrFile> destination = _makeDestination();
        const std::string& given = _options.getDestination;
        if (!given.empty() && given.back() == '/') {
            if (_options.isSyncEx) return 0;
            return destination->isDirectory(false) ? 0 : ZyrpReasonCodes::REASON_NOT_DIR;
        }
        const std::unique_ptr<ZyrFile> parent(destination->createParent());
        if (!parent) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "A parent path is null in checking destination (%s).",
                         ZyrdtSafeName::escape(destination->getPath()).c_str());
            return ZyrpReasonCodes::REASON_FILE_NOT_FOUND;
        }
        if (parent->getPath().empty()) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "A parent path is empty in checking destination (%s).",
                         ZyrdtSafeName::escape(destination->getPath()).c_str());
            return ZyrpReasonCodes::REASON_FILE_NOT_FOUND;
        }
        if (!parent->exists(false)) return ZyrpReasonCodes::REASON_FILE_NOT_FOUND;
        return parent->isDirectory(false) ? 0 : ZyrpReasonCodes::REASON_NOT_DIR;
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", ZyrdtSafeName::escape(e.what()).c_str());
        return ZyrpReasonCodes::REASON_FILE_NOT_FOUND;
    }
}

std::unique_ptr<ZyrFile> VuriTransferSessionOperationHandler::_firstSourceFile() const {
    const _zyr::proto::ZyrpSessionProperties& session = *_driverSessionProperties();
    return std::unique_ptr<ZyrFile>(_zyr::driver::VuriUtility::createFileWithHomeAndWorkDir(
        _sources.front(), session.getUserHomeDirectory(), session.getWorkingDirectory()));
}

uint16_t VuriTransferSessionOperationHandler::_validateSingleSourceDirectoryWithoutRecursiveError() const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_single_src_dir_no_recursive check_A013_around_proper_cp_and_sync.");
    try {
        if (_numberOfGivenSources > 1 || isCopyInRecursive() || isUseRegularExpression() ||
            (_givenPath.directory && _options.isSyncExDirsNoRecursive)) {
            return 0;
        }
        uint16_t reason = 0;
        if (!_initiator) {
            if (!_givenPath.source) return inconsistent(__LINE__, "GivenPathInfoAsSource is false.");
            if (!hasWildcardsInName(ZyrFile(_givenPath.path)) && _givenPath.directory) {
                reason = ZyrpReasonCodes::REASON_SOURCE_DIRECTORY_OMITTED;
            }
        } else {
            if (_sources.empty()) return inconsistent(__LINE__, "No source is found.");
            const std::unique_ptr<ZyrFile> first = _firstSourceFile();
            if (!hasWildcardsInName(*first) &&
                transfer::initiator::ZyrdtiSource::asDirectory(*first, _options.isSyncEx, isFollowSymbolicLink())) {
                reason = ZyrpReasonCodes::REASON_SOURCE_DIRECTORY_OMITTED;
            }
        }
        if (reason == 0) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_single_src_dir_no_recursive ok [proper_cp_and_sync, A013].");
        }
        return reason;
    } catch (const sefo::_rt::SefoException& e) {
        return failedCheck(__LINE__, e);
    }
}

uint16_t VuriTransferSessionOperationHandler::_validateSingleSourceDirectoryToNonDirectoryError() const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_single_src_dir_to_non_dir check_A011_around_proper_cp_and_sync.");
    try {
        bool existsAsFile = false;
        if (_initiator) {
            if (_givenPath.source) return inconsistent(__LINE__, "GivenPathInfoAsSource is true.");
            existsAsFile = _givenPath.exists && !_givenPath.directory;
        } else {
            const std::unique_ptr<ZyrFile> destination = _makeDestination();
            existsAsFile = destination->exists(true) && !destination->isDirectory(false);
        }
        uint16_t reason = 0;
        if (existsAsFile) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__,
                          "validate_single_src_dir_to_non_dir dest_exists_as_file checking_sources ...");
            if (_numberOfGivenSources >= 2) {
                reason = 0;
            } else if (isUseRegularExpression()) {
                reason = ZyrpReasonCodes::REASON_KIND_NOT_REPLACED;
            } else {
                _SEFOLogDebug(CLAZZ, 0, __LINE__,
                              "validate_single_src_dir_to_non_dir single_src_and_no_regex checking_first_src ...");
                std::unique_ptr<ZyrFile> name;
                bool directory = false;
                if (!_initiator) {
                    if (!_givenPath.source) return inconsistent(__LINE__, "GivenPathInfoAsSource is false.");
                    directory = _givenPath.directory;
                    name = std::make_unique<ZyrFile>(_givenPath.path);
                } else {
                    if (_sources.empty()) return inconsistent(__LINE__, "No source is found.");
                    name = _firstSourceFile();
                    directory = name->isDirectory(false);
                }
                reason = directory || hasWildcardsInName(*name) ? ZyrpReasonCodes::REASON_KIND_NOT_REPLACED : 0;
            }
        }
        if (reason == 0) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_single_src_dir_to_non_dir ok [proper_cp_and_sync, A011].");
        }
        return reason;
    } catch (const sefo::_rt::SefoException& e) {
        return failedCheck(__LINE__, e);
    }
}

uint16_t VuriTransferSessionOperationHandler::_validateMultipleSourceNotToDirectoryError() const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_multi_src_not_to_dir check_A012_around_proper_cp_and_sync.");
    try {
        if (_numberOfGivenSources < 2 || _copyMode == static_cast<uint8_t>(ZyrdtCopyMode::SYNC) ||
            _overwriteMode == OVERWRITE_WIRE_SYNC_ || _options.isSyncEx) {
            return 0;
        }
        bool toDirectory = false;
        if (!_initiator) {
            const std::unique_ptr<ZyrFile> destination = _makeDestination();
            toDirectory = destination->exists(false) && destination->isDirectory(false);
        } else {
            if (_givenPath.source) return inconsistent(__LINE__, "GivenPathInfoAsSource is true.");
            toDirectory = _givenPath.exists && _givenPath.directory;
        }
        if (!toDirectory) return REASON_SOURCES_NOT_TO_DIRECTORY_;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_multi_src_not_to_dir ok [proper_cp_and_sync, A012].");
        return 0;
    } catch (const sefo::_rt::SefoException& e) {
        return failedCheck(__LINE__, e);
    }
}

uint16_t VuriTransferSessionOperationHandler::_validateDestinationAndSources() const {
    if (!_useProperCopyAndSync()) return 0;
    if (const uint16_t r = _validateSingleSourceDirectoryWithoutRecursiveError(); r != 0) return r;
    if (const uint16_t r = _validateSingleSourceDirectoryToNonDirectoryError(); r != 0) return r;
    return _validateMultipleSourceNotToDirectoryError();
}

}  // namespace _zyr::driver::transfer::session
