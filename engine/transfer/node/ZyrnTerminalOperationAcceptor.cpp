#include "engine/transfer/node/ZyrnTerminalOperationAcceptor.h"

#include "engine/transfer/node/ZyrnTerminalUnhostedOperation.h"

#include "engine/operations/logout/VuriLogoutSessionOperationHandler.h"
#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"
#include "engine/operations/raw-listing/VuriListRawWire.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionOperationHandler.h"
#include "engine/operations/remove/VuriRemoveWire.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationWire.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionOperationHandler.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"
#include "engine/operations/working-directory/VuriWorkingDirectoryWire.h"
#include "engine/operations/working-directory/session/VuriChangeWorkingDirectorySessionOperationHandler.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionOperationHandler.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace _zyr::node {

using _zyr::driver::_session::VuriSessionOperationHandler;
using _zyr::driver::chattr::VuriChangeAttributeWire;
using _zyr::driver::chattr::session::VuriChangeAttributeSessionOperationHandler;
using _zyr::driver::logout::session::VuriLogoutSessionOperationHandler;
using _zyr::driver::mkd::VuriMakeDirectoryWire;
using _zyr::driver::mkd::session::VuriMakeDirectorySessionOperationHandler;
using _zyr::driver::remove::VuriRemoveWire;
using _zyr::driver::remove::session::VuriRemoveSessionOperationHandler;
using _zyr::driver::renamelink::VuriRenameLinkKind;
using _zyr::driver::renamelink::VuriRenameLinkWire;
using _zyr::driver::renamelink::session::VuriRenameLinkSessionOperationHandler;
using _zyr::driver::transfer::session::VuriTransferSessionOperationHandler;
using _zyr::proto::ZyrpSessionOperationHandler;

ZyrnTerminalOperationAcceptor::ZyrnTerminalOperationAcceptor(_zyr::proto::ZyrpSessionProperties* properties,
                                                             _zyr::proto::ZyrpSessionHub* hub,
                                                             _zyr::driver::VuriStringConverter* converter,
                                                             const ZyrnResponderProperties& responder)
    : _properties(properties), _hub(hub), _converter(converter), _responder(responder) {}

ZyrnTerminalOperationAcceptor::~ZyrnTerminalOperationAcceptor() = default;

VuriSessionOperationHandler* ZyrnTerminalOperationAcceptor::_create(uint8_t type, uint16_t sequence) const {
    switch (type) {
        case ZyrpSessionOperationHandler::TYPE_TRANSFER_:
            return VuriTransferSessionOperationHandler::createInstanceOverSession(sequence, _properties, _hub,
                                                                                  _converter, _responder);
        case VuriRenameLinkWire::TYPE_RENAME_:
            return new VuriRenameLinkSessionOperationHandler(VuriRenameLinkKind::RENAME, sequence, _properties, _hub,
                                                             _converter, _responder);
        case VuriRenameLinkWire::TYPE_LINK_:
            return new VuriRenameLinkSessionOperationHandler(VuriRenameLinkKind::LINK, sequence, _properties, _hub,
                                                             _converter, _responder);
        case VuriMakeDirectoryWire::TYPE_:
            return new VuriMakeDirectorySessionOperationHandler(sequence, _properties, _hub, _converter, _responder);
        case VuriChangeAttributeWire::TYPE_:
            return new VuriChangeAttributeSessionOperationHandler(sequence, _properties, _hub, _converter, _responder);
        case VuriRemoveWire::TYPE_:
            return new VuriRemoveSessionOperationHandler(sequence, _properties, _hub, _converter, _responder);
        case _zyr::driver::listraw::VuriListRawWire::TYPE_:
            return new _zyr::driver::listraw::session::VuriListRawSessionOperationHandler(sequence, _properties, _hub,
                                                                                          _converter, _responder);
        case _zyr::driver::rop::VuriRemoteOperationWire::TYPE_:
            return new _zyr::driver::rop::session::VuriRemoteOperationSessionOperationHandler(
                sequence, _properties, _hub, _converter, _responder);
        case _zyr::driver::pwd::VuriPrintWorkingDirectoryWire::TYPE_:
            return new _zyr::driver::pwd::session::VuriPrintWorkingDirectorySessionOperationHandler(
                sequence, _properties, _hub, _converter, _responder);
        case _zyr::driver::cwd::VuriChangeWorkingDirectoryWire::TYPE_:
            return new _zyr::driver::cwd::session::VuriChangeWorkingDirectorySessionOperationHandler(
                sequence, _properties, _hub, _converter, _responder);
        case ZyrpSessionOperationHandler::TYPE_LOGOUT_:
            return VuriLogoutSessionOperationHandler::createInstance(sequence, _properties, _hub, _converter,
                                                                     _responder);
        default:
            return nullptr;
    }
}

void ZyrnTerminalOperationAcceptor::onNotify(_zyr::proto::msg::ZyrpRequestMessage* request, int exchange) {
    if (request == nullptr) return;
    const uint8_t type = request->getOperationIndicatorType();
    const uint16_t sequence = request->getOperationIndicatorSequence();
    std::lock_guard<std::mutex> guard(_lock);
    if (_pending != nullptr || sequence == 0) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "An operation request was ignored (type=%02X, opseq=%u, pending=%d).", type,
                     sequence, _pending != nullptr ? 1 : 0);
        return;
    }
    _pending.reset(_create(type, sequence));
    if (_pending == nullptr) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "An operation of an unknown type was requested (type=%02X, opseq=%u).", type,
                     sequence);
        _pending =
            std::make_unique<ZyrnTerminalUnhostedOperation>(type, sequence, _properties, _hub, _converter, _responder);
    }
    sefo::_rt::SefoScopeGuard forget([this] { _pending.reset(); });
    _pending->onNotify(request, exchange);
    forget.dismiss();
}

void ZyrnTerminalOperationAcceptor::onNotified(_zyr::proto::msg::ZyrpRequestMessage* request, int exchange) {
    std::lock_guard<std::mutex> guard(_lock);
    if (_pending == nullptr) return;
    // A REQUEST the operation could not take lets the next one open an
    // operation again.
    sefo::_rt::SefoScopeGuard forget([this] { _pending.reset(); });
    _pending->onNotified(request, exchange);
    forget.dismiss();
}

bool ZyrnTerminalOperationAcceptor::isNextMessageRequired(int exchange) {
    std::lock_guard<std::mutex> guard(_lock);
    return _pending != nullptr && _pending->isNextMessageRequired(exchange);
}

void ZyrnTerminalOperationAcceptor::onNextMessage(_zyr::proto::msg::ZyrpMessage* message, int exchange) {
    std::lock_guard<std::mutex> guard(_lock);
    if (_pending != nullptr) _pending->onNextMessage(message, exchange);
}

ZyrpSessionOperationHandler* ZyrnTerminalOperationAcceptor::takeOperationHandler() {
    std::lock_guard<std::mutex> guard(_lock);
    return _pending.release();
}

}  // namespace _zyr::node
