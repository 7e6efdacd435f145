#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionOperationHandler.h"

#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/operations/document-roots/VuriDocumentRoot.h"
#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriNameTooLong.h"
#include "engine/operations/files/VuriOperationPaths.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationWire.h"
#include "engine/operations/remote-transfer/node/ZyrnInitiatorRemoteOperationProperties.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/properties/ZyrpSessionDocumentRoots.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/ZyrpSessionStringConverter.h"
#include "engine/session/ZyrpString.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::rop::session {

using _zyr::node::ZyrnInitiatorTransferProperties;
using _zyr::proto::ZyrpException;
using _zyr::proto::msg::ZyrpRequestMessage;
using R = _zyr::proto::msg::ZyrpReasonCodes;
using W = VuriRemoteOperationWire;
using CopyMode = ZyrnInitiatorTransferProperties::COPY_MODE_TYPE;
using OverwriteMode = ZyrnInitiatorTransferProperties::OVERWRITE_MODE_TYPE;
using FailAction = ZyrnInitiatorTransferProperties::FAIL_ACTION_TYPE;

namespace {

constexpr const char* CLAZZ = VuriRemoteOperationSessionOperationHandler::CLAZZ_;
constexpr uint8_t MAXIMUM_COPY_MODE = 4;
constexpr uint8_t MAXIMUM_OVERWRITE_MODE = 4;
constexpr uint8_t MAXIMUM_FAIL_ACTION = 2;
constexpr const char* INVALID_COPY_MODE = "The given copy mode type is invalid.";
constexpr const char* INVALID_OVERWRITE_MODE = "The given overwrite mode type is invalid.";
constexpr const char* INVALID_FAIL_ACTION = "The given fail action mode type is invalid.";

// CONFIRM and FORCE swap their numbers on the wire; the others keep them.
uint8_t swapConfirmAndForce(uint8_t mode) {
    return mode <= 1 ? static_cast<uint8_t>(1 - mode) : mode;
}

void checkModes(uint32_t copy, uint32_t overwrite, uint32_t failAction) {
    if (copy > MAXIMUM_COPY_MODE) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, INVALID_COPY_MODE);
    if (overwrite > MAXIMUM_OVERWRITE_MODE)
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, INVALID_OVERWRITE_MODE);
    if (failAction > MAXIMUM_FAIL_ACTION)
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, INVALID_FAIL_ACTION);
}

// The wrapped set, which must be a transfer's.
const ZyrnInitiatorTransferProperties& wrapped(const _zyr::node::ZyrnInitiatorRemoteOperationProperties& p) {
    const auto* transfer = dynamic_cast<const ZyrnInitiatorTransferProperties*>(p.getInitiatorPropperties());
    if (transfer == nullptr) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    return *transfer;
}

}  // namespace

VuriRemoteOperationSessionOperationHandler::VuriRemoteOperationSessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnInitiatorRemoteOperationProperties& nodeProperties)
    : VuriFileOperationSessionOperationHandler(sequence, W::TYPE_, properties, sessionHandler, converter,
                                               nodeProperties) {
    // A set derived from a transfer's is refused when the REQUEST is written.
    _transfer.reset(wrapped(nodeProperties).createClone());
}

VuriRemoteOperationSessionOperationHandler::VuriRemoteOperationSessionOperationHandler(
    uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
    VuriStringConverter* converter, const _zyr::node::ZyrnResponderProperties& responderProperties)
    : VuriFileOperationSessionOperationHandler(sequence, W::TYPE_, properties, sessionHandler, converter,
                                               responderProperties),
      _responder(responderProperties) {}

VuriRemoteOperationSessionOperationHandler::~VuriRemoteOperationSessionOperationHandler() = default;

void VuriRemoteOperationSessionOperationHandler::onNotified(_zyr::proto::msg::ZyrpMessage* message, int exchange) {
    if (!_accepting && dynamic_cast<ZyrpRequestMessage*>(message) != nullptr) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "A transfer that the peer asked this side to run was refused.");
        throw ZyrpException(CLAZZ, __LINE__, R::REASON_NOT_PERMITTED);
    }
    VuriFileOperationSessionOperationHandler::onNotified(message, exchange);
}

void VuriRemoteOperationSessionOperationHandler::_writeRequest(ZyrpRequestMessage& request) {
    const ZyrnInitiatorTransferProperties& transfer = *_transfer;
    if (typeid(transfer) != typeid(ZyrnInitiatorTransferProperties))
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    request.setRemoteOperationOperationOptionsApplicationType(W::APPLICATION_TYPE_TRANSFER_);
    request.fixRemoteOperationOperationOptions();
    const auto copy = static_cast<uint32_t>(transfer.getCopyMode());
    const auto overwrite = static_cast<uint32_t>(transfer.getOverwriteMode());
    const auto failAction = static_cast<uint32_t>(transfer.getFailActionMode());
    checkModes(copy, overwrite, failAction);
    uint32_t word = 0;
#define VURI_REMOTE_OPERATION_WRITE_BIT_(Mask, Getter, Setter) \
    if (transfer.Getter()) word |= Mask;
    VURI_REMOTE_OPERATION_OPTION_BITS(VURI_REMOTE_OPERATION_WRITE_BIT_)
#undef VURI_REMOTE_OPERATION_WRITE_BIT_
    request.setModes(static_cast<uint8_t>(copy), swapConfirmAndForce(static_cast<uint8_t>(overwrite)),
                     static_cast<uint8_t>(failAction));
    request.setOperationOptionsFlagOptions(word);

    const std::unique_ptr<_zyr::proto::ZyrpString> destination(_sconv()->convert(transfer.getDestination()));
    request.setDestinationPath(destination->getLength(), destination->getBytesPtr());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_req_msg dest %s", transfer.getDestination().c_str());
    transfer.resetSourceIterator();
    while (transfer.hasNextSource()) {
        const std::string source = transfer.nextSource();
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_next_req_msg src %s", source.c_str());
        if (source.empty()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        const std::unique_ptr<_zyr::proto::ZyrpString> converted(_sconv()->convert(source));
        request.addSourcePath(converted->getLength(), converted->getBytesPtr());
    }
}

std::string VuriRemoteOperationSessionOperationHandler::_invert(uint16_t length, const uint8_t* bytes) const {
    return _sconv()->invert(_zyr::proto::ZyrpString(length, bytes));
}

void VuriRemoteOperationSessionOperationHandler::_readRequest(const ZyrpRequestMessage& message) {
    _transfer = std::make_unique<ZyrnInitiatorTransferProperties>();
    ZyrnInitiatorTransferProperties& transfer = *_transfer;
    // Only the first element is looked at; walking it moves the message's
    // read cursor, nothing of its content.
    auto& request = const_cast<ZyrpRequestMessage&>(message);
    request.resetTransferSyncExOptionsIterator();
    if (!request.hasNextTransferSyncExOptions()) throw ZyrpException(CLAZZ, __LINE__, uint16_t{0});
    request.nextTransferSyncExOptions();
    if (!request.hasRemoteOperationOperationOptions() ||
        request.getRemoteOperationOperationOptionsApplicationType() != W::APPLICATION_TYPE_TRANSFER_)
        throw ZyrpException(CLAZZ, __LINE__, uint16_t{0});

    transfer.setTransportProto("sock");
    const uint8_t overwrite = request.getModeOverwrite();
    checkModes(request.getModeCopy(), overwrite, request.getModeFaultAction());
    transfer.setCopyMode(static_cast<CopyMode>(request.getModeCopy()));
    transfer.setOverwriteMode(static_cast<OverwriteMode>(swapConfirmAndForce(overwrite)));
    transfer.setFailActionMode(static_cast<FailAction>(request.getModeFaultAction()));
    const uint32_t word = request.getOperationOptionsFlagOptions();
#define VURI_REMOTE_OPERATION_READ_BIT_(Mask, Getter, Setter) transfer.Setter((word & (Mask)) != 0);
    VURI_REMOTE_OPERATION_OPTION_BITS(VURI_REMOTE_OPERATION_READ_BIT_)
#undef VURI_REMOTE_OPERATION_READ_BIT_
    transfer.setAtomicLikeSavingOverwriteTemporaryFile(
        (word & W::OPTION_ATOMIC_LIKE_SAVING_OVERWRITE_TEMPORARY_FILE_) != 0);

    std::string destination = _invert(request.getDestinationPathLength(), request.getDestinationPathPtr());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified dest %s", destination.c_str());
    std::vector<std::string> sources;
    for (uint16_t i = 0; i < request.getNumberOfSourcePaths(); ++i) {
        sources.push_back(_invert(request.getSourcePathLength(i), request.getSourcePathPtr(i)));
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified src %s", sources.back().c_str());
    }
    const _zyr::proto::ZyrpSessionProperties* session = _driverSessionProperties();
    transfer.setWorkingDirectoryModifier(session->getWorkingDirectory());
    transfer.setUserHomeDirectoryModifier(session->getUserHomeDirectory());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified workdir_modifier %s",
                  transfer.getWorkingDirectoryModifier().c_str());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "req_msg_on_notified use_homedir_modifier %s",
                  transfer.getUserHomeDirectoryModifier().c_str());
    transfer.load(_responder);
    if (const uint16_t reason = _confine(transfer, destination, sources)) {
        _loadAbortReason(reason);
        return;
    }
    transfer.setDestination(destination);
    for (const std::string& source : sources) transfer.addSource(source);
}

uint16_t VuriRemoteOperationSessionOperationHandler::_confine(const ZyrnInitiatorTransferProperties& transfer,
                                                              std::string& destination,
                                                              std::vector<std::string>& sources) const {
    const _zyr::proto::ZyrpSessionProperties* session = _driverSessionProperties();
    // The walk of a source tree is not checked link by link: a link that it
    // followed could lead out of every root.
    if (session->getDocumentRoots() != nullptr && (transfer.isFollowSymbolicLink() || transfer.isDereferenceSource())) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "A transfer that follows links does not run within document roots.");
        return R::REASON_FILE_ACCESS_DENIED;
    }
    // The destination takes new files; it may have files overwritten unless
    // every overwrite is to be confirmed (which nobody here answers), and a
    // synchronising copy deletes what the sources lack.
    std::vector<uint32_t> destinationAccess = {VuriDocumentRoot::DOC_ACC_WRITE_};
    if (transfer.getOverwriteMode() != OverwriteMode::CONFIRM)
        destinationAccess.push_back(VuriDocumentRoot::DOC_ACC_OVERWRITE_);
    if (transfer.getCopyMode() == CopyMode::SYNC) destinationAccess.push_back(VuriDocumentRoot::DOC_ACC_DELETE_);
    // A name too long to be any file's fails as the copy's own call on it
    // would: a destination not written, a source not found, where it was
    // told as a path outside the roots.
    if (const uint16_t reason = _confinePath(destination, destinationAccess, R::REASON_WRITE_ERROR)) return reason;
    for (std::string& source : sources) {
        if (const uint16_t reason = _confinePath(source, {VuriDocumentRoot::DOC_ACC_READ_}, R::REASON_FILE_NOT_FOUND))
            return reason;
    }
    return 0;
}

uint16_t VuriRemoteOperationSessionOperationHandler::_confinePath(std::string& path,
                                                                  const std::vector<uint32_t>& access,
                                                                  uint16_t tooLong) const {
    const _zyr::proto::ZyrpSessionProperties* session = _driverSessionProperties();
    try {
        path = VuriOperationPaths::absolute(path, session->getUserHomeDirectory(), session->getWorkingDirectory());
        _zyr::proto::ZyrpSessionDocumentRoots* roots = session->getDocumentRoots();
        if (roots == nullptr) return 0;
        if (holdsNameTooLong(path)) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "A path of the transfer holds a name too long (%s).", path.c_str());
            return tooLong;
        }
        const std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(path));
        for (const uint32_t kind : access) {
            uint32_t refused = VuriDocumentRoot::DOC_RJT_NONE_;
            // Both where the path leads and the path as written must lie in
            // a root that grants the kind.
            if (roots->acquire(*file, kind, refused, false)) continue;
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "A path of the transfer is refused by the document roots (%s, %u).",
                         path.c_str(), kind);
            return refused == VuriDocumentRoot::DOC_RJT_ACCESS_DENIED_ ? R::REASON_FILE_ACCESS_DENIED
                                                                       : R::REASON_FILE_OUT_OF_DOC_ROOT;
        }
        return 0;
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "A path of the transfer could not be checked (%s).", e.what());
        return R::REASON_FILE_OUT_OF_DOC_ROOT;
    }
}

}  // namespace _zyr::driver::rop::session
