#include "engine/operations/working-directory/session/VuriChangeWorkingDirectorySessionOperationHandler.h"

#include <memory>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/working-directory/VuriWorkingDirectoryChange.h"
#include "engine/operations/working-directory/VuriWorkingDirectoryWire.h"
#include "engine/operations/working-directory/node/ZyrnInitiatorChangeWorkingDirectoryProperties.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/session/properties/ZyrpMappedUser.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::driver::cwd::session {

using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using W = VuriChangeWorkingDirectoryWire;

VuriChangeWorkingDirectorySessionOperationHandler::VuriChangeWorkingDirectorySessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnInitiatorChangeWorkingDirectoryProperties& nodeProperties,
    Output* output)
    : VuriFileOperationSessionOperationHandler(sequence, W::TYPE_, properties, sessionHandler, converter,
                                               nodeProperties),
      _newWorkingDirectory(nodeProperties.getNewWorkingDirectory()),
      _output(output) {
    _setOptions(sequence, W::OPTION_PHYSICAL_, nodeProperties.isPhysical());
}

VuriChangeWorkingDirectorySessionOperationHandler::VuriChangeWorkingDirectorySessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriFileOperationSessionOperationHandler(sequence, W::TYPE_, properties, sessionHandler, converter,
                                               responderProperties) {
    _setDocAccType(_zyr::driver::VuriDocumentRoot::DOC_ACC_READ_);
}

VuriChangeWorkingDirectorySessionOperationHandler::~VuriChangeWorkingDirectorySessionOperationHandler() = default;

bool VuriChangeWorkingDirectorySessionOperationHandler::isPhysical() const {
    return _hasOptions(W::OPTION_PHYSICAL_);
}

void VuriChangeWorkingDirectorySessionOperationHandler::_writeRequest(ZyrpRequestMessage& request) {
    const std::unique_ptr<_zyr::proto::ZyrpString> path(_sconv()->convert(_newWorkingDirectory));
    request.setPath(W::SEPARATOR_, path->getLength(), path->getBytesPtr());
}

void VuriChangeWorkingDirectorySessionOperationHandler::_readRequest(const ZyrpRequestMessage& request) {
    if (!request.hasPath()) return;
    const uint16_t length = request.getPathLength();
    _newWorkingDirectory.clear();
    if (length != 0 && request.getPathPtr() != nullptr) {
        try {
            _newWorkingDirectory = _sconv()->invert(_zyr::proto::ZyrpString(length, request.getPathPtr()));
        } catch (const sefo::_rt::SefoException& e) {
            // A name the transfer encoding cannot carry names no directory.
            _SEFOLogInfo(CLAZZ_, 0, __LINE__, "The requested working directory could not be read (%s).", e.what());
            _loadAbortReason(_zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_NOT_FOUND);
            return;
        }
    }
    // A path written with another separator is read with '/'.
    const char separator = request.getPathSeparator();
    if (separator != W::SEPARATOR_ && separator != '\0') {
        for (char& c : _newWorkingDirectory) {
            if (c == separator) c = W::SEPARATOR_;
        }
    }
    prepareCallbackResources();
    if (auto* parameters = getCallbackScriptParameterOutputLogHandler())
        _SEFOOLog(parameters, CLAZZ_, 0, __LINE__, "DIR %s", VuriSafeName::escape(_newWorkingDirectory).c_str());
    _changeCurrentDirectory();
}

void VuriChangeWorkingDirectorySessionOperationHandler::_changeCurrentDirectory() {
    _zyr::proto::ZyrpSessionProperties* properties = _driverSessionProperties();
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "change_curdir new=%s", VuriSafeName::escape(_newWorkingDirectory).c_str());
    const bool physical = isPhysical();
    const bool canonical = isValidateDocumentPointInCanonical();
    // Looked at as the user the session acts for, as its operations look
    // at their files: a directory that user may not enter is not entered.
    _zyr::util::ZyruFileSystemIdentity::Scope asUser;
    try {
        _zyr::proto::ZyrpMappedUser::actAs(*properties, asUser);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "The working directory was not changed as the session's user (%s).",
                     e.what());
        _loadAbortReason(_zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
        return;
    }
    const auto outcome = VuriWorkingDirectoryChange::resolve(
        _newWorkingDirectory, properties->getWorkingDirectory(), properties->getUserHomeDirectory(), physical,
        [&](const std::string& directory, uint32_t& reason) {
            const std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(directory));
            return properties->acquire(*file, _zyr::driver::VuriDocumentRoot::DOC_ACC_READ_, reason, canonical);
        });
    if (outcome.reason != 0) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "The working directory was not changed to %s (reason=%04X).",
                     VuriSafeName::escape(_newWorkingDirectory).c_str(), outcome.reason);
        _loadAbortReason(outcome.reason);
        return;
    }
    if (!outcome.changed) {
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "change_curdir skipped [no_change_needed].");
        return;
    }
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "change_curdir next=%s", VuriSafeName::escape(outcome.directory).c_str());
    properties->setWorkingDirectory(outcome.directory);
    _SEFOLogDebug(CLAZZ_, 0, __LINE__, "change_curdir work_dir@cwd %s(%d)",
                  VuriSafeName::escape(properties->getWorkingDirectory()).c_str(), physical ? 1 : 0);
}

void VuriChangeWorkingDirectorySessionOperationHandler::onNotified(_zyr::proto::msg::ZyrpMessage* message,
                                                                   int exchange) {
    VuriFileOperationSessionOperationHandler::onNotified(message, exchange);
    if (_accepting || dynamic_cast<ZyrpResponseMessage*>(message) == nullptr) return;
    const uint16_t reason = _getAbortReason();
    if (_output != nullptr) {
        _output->onWorkingDirectoryChanged(_newWorkingDirectory, reason);
    } else {
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "cwd %s (reason=%04X)", VuriSafeName::escape(_newWorkingDirectory).c_str(),
                      reason);
    }
}

}  // namespace _zyr::driver::cwd::session
