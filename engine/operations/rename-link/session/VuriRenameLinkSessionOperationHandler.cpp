#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"

#include <memory>

#include "engine/operations/document-roots/ZyrnSessionDocumentRoots.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/rename-link/VuriRenameLinkPaths.h"
#include "engine/operations/link/ZyrnInitiatorLinkProperties.h"
#include "engine/operations/rename-link/node/ZyrnInitiatorRenameLinkProperties.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoSecurityException.h"

namespace _zyr::driver::renamelink::session {

using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using R = VuriRenameLinkReasons;
using P = VuriRenameLinkPaths;

namespace {
constexpr const char* CLAZZ = VuriRenameLinkSessionOperationHandler::CLAZZ_;
constexpr uint8_t SOURCES_COMPLETE = 0x80;
constexpr const char* SOURCE_BODY_FULL =
    "A size of source paths might be over limitation each message. Remaining paths will be sent on other trailing "
    "messages during operation.";
}  // namespace

VuriRenameLinkSessionOperationHandler::VuriRenameLinkSessionOperationHandler(
    VuriRenameLinkKind kind, uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
    _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
    const _zyr::node::ZyrnInitiatorRenameLinkProperties& nodeProperties, Responder* confirmation, Output* output)
    : VuriFileOperationSessionOperationHandler(sequence, VuriRenameLinkWire::typeOf(kind), properties, sessionHandler,
                                               converter, nodeProperties),
      _kind(kind),
      _nodeProperties(static_cast<_zyr::node::ZyrnInitiatorRenameLinkProperties*>(nodeProperties.createClone())),
      _destination(nodeProperties.getDestination()),
      _confirmation(confirmation),
      _output(output) {
    const uint32_t mask = kind == VuriRenameLinkKind::RENAME ? VuriRenameLinkOptionBits::RENAME_MASK_
                                                             : VuriRenameLinkOptionBits::LINK_MASK_;
    _setOptions(sequence, nodeProperties.getOptionWord() & mask, true);
}

VuriRenameLinkSessionOperationHandler::VuriRenameLinkSessionOperationHandler(
    VuriRenameLinkKind kind, uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
    _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
    const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriFileOperationSessionOperationHandler(sequence, VuriRenameLinkWire::typeOf(kind), properties, sessionHandler,
                                               converter, responderProperties),
      _kind(kind) {}

VuriRenameLinkSessionOperationHandler::~VuriRenameLinkSessionOperationHandler() = default;

void VuriRenameLinkSessionOperationHandler::_writeRequest(ZyrpRequestMessage& request) {
    const std::unique_ptr<_zyr::proto::ZyrpString> destination(_sconv()->convert(_destination));
    request.setDestinationPath(destination->getLength(), destination->getBytesPtr());
    _sources.clear();
    _nodeProperties->resetSourceIterator();
    while (_nodeProperties->hasNextSource()) {
        const std::string source = _nodeProperties->nextSource();
        if (source.empty()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "An empty source was given.");
        const std::unique_ptr<_zyr::proto::ZyrpString> converted(_sconv()->convert(source));
        try {
            request.addSourcePath(converted->getLength(), converted->getBytesPtr());
        } catch (const _zyr::proto::msg::ZyrpMessageException&) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", SOURCE_BODY_FULL);
            _pendingSource = source;
            break;
        }
        _sources.push_back(source);
    }
    if (_pendingSource.empty()) {
        _sourceSupplyFinished = true;
        request.setSourceFlags(SOURCES_COMPLETE);
    }
    _validInput = !_destination.empty() && !_sources.empty();
}

void VuriRenameLinkSessionOperationHandler::_writeResponse(ZyrpResponseMessage&) {
    if (_validInput || _kind == VuriRenameLinkKind::LINK) {
        const uint16_t reason = _validateDestination();
        if (reason != 0) _setupAbortReason(reason);
    }
}

void VuriRenameLinkSessionOperationHandler::_readRequest(const ZyrpRequestMessage& request) {
    _destination =
        _sconv()->invert(_zyr::proto::ZyrpString(request.getDestinationPathLength(), request.getDestinationPathPtr()));
    bool anySource = false;
    for (uint16_t i = 0; i < request.getNumberOfSourcePaths(); ++i) {
        std::string source =
            _sconv()->invert(_zyr::proto::ZyrpString(request.getSourcePathLength(i), request.getSourcePathPtr(i)));
        anySource = anySource || !source.empty();
        _sources.push_back(std::move(source));
    }
    _sourceSupplyFinished = request.hasSourceFlags(SOURCES_COMPLETE);
    _validInput = !_destination.empty() && anySource;
}

const char* VuriRenameLinkSessionOperationHandler::_noInputMessage() const {
    return _kind == VuriRenameLinkKind::RENAME ? "No available input was set for rename."
                                               : "No available input was set for link.";
}

bool VuriRenameLinkSessionOperationHandler::hasRelativeSource() const {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    for (size_t i = 0; i < _nodeProperties->getNumberOfSources(); ++i)
        if (VuriRenameLinkPaths::isRelative(_nodeProperties->getSource(i))) return true;
    return false;
}

bool VuriRenameLinkSessionOperationHandler::getSymlinkTargetAcceptExpandRelativeToAbsolute() const {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const auto* link = dynamic_cast<const _zyr::node::ZyrnInitiatorLinkProperties*>(_nodeProperties.get());
    return link != nullptr && link->getSymlinkTargetAcceptExpandRelativeToAbsolute();
}

bool VuriRenameLinkSessionOperationHandler::hasNextSupplyingSource() const {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return !_pendingSource.empty() || _nodeProperties->hasNextSource();
}

std::string VuriRenameLinkSessionOperationHandler::getNextSuppliyingSource() {
    if (_nodeProperties == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (!_pendingSource.empty()) return std::exchange(_pendingSource, std::string());
    return _nodeProperties->nextSource();
}

uint16_t VuriRenameLinkSessionOperationHandler::_validateDestination() const {
    try {
        const auto* properties = _driverSessionProperties();
        const std::string destination =
            P::absolute(_destination, properties->getUserHomeDirectory(), properties->getWorkingDirectory());
        // A destination outside the roots is refused as such before what
        // is, or is not, there is looked at.
        if (const uint16_t outside =
                _zyr::node::ZyrnSessionDocumentRoots::outsideRefusal(*properties, _zyr::_rt::ZyrFile(destination)))
            return outside;
        return _kind == VuriRenameLinkKind::RENAME ? _validateRenameDestination(destination)
                                                   : _validateLinkDestination(destination);
    } catch (const sefo::_rt::SefoSecurityException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.what());
        return _kind == VuriRenameLinkKind::RENAME ? R::REASON_FILE_ACCESS_DENIED : R::REASON_INTERNAL_ERROR;
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.what());
        return R::REASON_INTERNAL_ERROR;
    }
}

uint16_t VuriRenameLinkSessionOperationHandler::_validateRenameDestination(const std::string& destination) const {
    if (P::isRenameDestinationAsDirectory(destination, _sources.size())) {
        if (!P::existsFollowing(destination)) return R::REASON_FILE_NOT_FOUND;
        if (!P::isDirectoryFollowing(destination)) return R::REASON_NOT_DIR;
    }
    return 0;
}

uint16_t VuriRenameLinkSessionOperationHandler::_validateLinkDestination(const std::string& destination) const {
    const bool noDereference = _hasOptions(VuriRenameLinkOptionBits::NO_DEREFERENCE_);
    const std::string dereferenced = P::linkDestinationDereferenced(destination, noDereference);
    const std::string& target = dereferenced.empty() ? destination : dereferenced;
    if (P::isLinkDestinationAsDirectory(destination, dereferenced, _sources.size())) {
        const bool exists = noDereference ? P::existsNotFollowing(target) : P::existsFollowing(target);
        if (!exists) return R::REASON_FILE_NOT_FOUND;
        const bool directory = noDereference ? P::isDirectoryNotFollowing(target) : P::isDirectoryFollowing(target);
        if (!directory) return R::REASON_NOT_DIR;
        return 0;
    }
    if (P::isDirectoryNotFollowing(target)) return R::REASON_IS_DIR;
    return 0;
}

}  // namespace _zyr::driver::renamelink::session
