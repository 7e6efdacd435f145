// The operations of a terminal: creating each kind from its create request,
// and the map that holds them under their ids (with the proxy context's
// lookups through it).
#include <memory>
#include <vector>

#include "_zyr/_pi/terminal/ZyrTerminalProxyContext.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationContext.h"
#include "_zyr/_pi/terminal/operations/zyr_terminal_op_prop_setup.h"
#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxyTerminalContext.h"
#include "engine/tools-api/ZyrTerminal.h"
#include "engine/tools-api/ZyrTerminalOperation.h"
#include "engine/tools-api/settings/ZyrTerminalChangeAttributeOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalChangeWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalLinkOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalListRawOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalMakeDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalPrintWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRemoteOperationOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRemoveOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRenameOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::_pi::terminal {

using zyr::terminal::ZyrTerminalChangeAttributeOperationProperties;
using zyr::terminal::ZyrTerminalChangeWorkingDirectoryOperationProperties;
using zyr::terminal::ZyrTerminalLinkOperationProperties;
using zyr::terminal::ZyrTerminalListRawOperationProperties;
using zyr::terminal::ZyrTerminalMakeDirectoryOperationProperties;
using zyr::terminal::ZyrTerminalOperation;
using zyr::terminal::ZyrTerminalOperationProperties;
using zyr::terminal::ZyrTerminalPrintWorkingDirectoryOperationProperties;
using zyr::terminal::ZyrTerminalRemoteOperationOperationProperties;
using zyr::terminal::ZyrTerminalRemoveOperationProperties;
using zyr::terminal::ZyrTerminalRenameOperationProperties;
using zyr::terminal::ZyrTerminalTransferOperationProperties;

uint16_t ZyrTerminalProxyTerminalContext::_createOperationContext(const ZyrTerminalOperationProperties& properties,
                                                                  bool fileFilter,
                                                                  ZyrTerminalProxyOperationContext** created) {
    std::unique_ptr<ZyrTerminalOperation> operation(_terminal->createOperation(properties));
    std::lock_guard<std::mutex> hold(_operationsMutex);
    const uint16_t id = _operationIds.next([&](uint16_t candidate) { return _operations.count(candidate) != 0; });
    if (id == 0) {
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "Every operation id is in use.");
        return 12;
    }
    ZyrTerminalProxyOperationContext* context =
        ZyrTerminalProxyOperationContext::createInstance(id, _termId, operation.release(), _sender, _baseDir);
    if (context == nullptr) return 12;
    context->setTransferFileFilter(fileFilter);
    context->retain();
    _operations.emplace(id, context);
    *created = context;
    return 0;
}

template <class Props, class Request, class Setup>
uint16_t ZyrTerminalProxyTerminalContext::_createOperation(const Request* request, Setup setup,
                                                           ZyrTerminalProxyOperationContext** created) {
    if (request == nullptr || created == nullptr) return 22;
    *created = nullptr;
    if (!_terminal) return 2;
    try {
        std::unique_ptr<Props> properties(Props::createInstance());
        bool fileFilter = false;
        const uint16_t result = setup(properties.get(), fileFilter);
        if (result != 0) return result;
        return _createOperationContext(*properties, fileFilter, created);
    } catch (const sefo::_rt::SefoException& e) {
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "%s", e.what());
    } catch (const std::exception& e) {
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "%s", e.what());
    }
    return 127;
}

uint16_t ZyrTerminalProxyTerminalContext::createTransferOperation(
    const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER* request, ZyrTerminalProxyOperationContext** created) {
    return _createOperation<ZyrTerminalTransferOperationProperties>(
        request,
        [&](ZyrTerminalTransferOperationProperties* p, bool& fileFilter) -> uint16_t {
            const uint16_t result = zyr_terminal_transfer_prop_setup(p, fileFilter, request);
            if (result != 0) return result;
            // The tools API makes uploads and downloads on a terminal; a
            // copy between two local ends is not one of its operations yet.
            if (ZyrTerminalTransferOperationProperties::isLocal(p->getSourceHost()) &&
                ZyrTerminalTransferOperationProperties::isLocal(p->getDestinationHost())) {
                ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "A local copy is not made on a terminal.");
                return 12;
            }
            return 0;
        },
        created);
}

#define ZYRTP_OPERATION_CREATOR(method, Props, STRUCT, setupFunction)                              \
    uint16_t ZyrTerminalProxyTerminalContext::method(const __ZYRTPIPC_CMD_REQ_##STRUCT* request,   \
                                                     ZyrTerminalProxyOperationContext** created) { \
        return _createOperation<Props>(                                                            \
            request, [&](Props* p, bool&) { return setupFunction(p, request); }, created);         \
    }
ZYRTP_OPERATION_CREATOR(createRemoveOperation, ZyrTerminalRemoveOperationProperties, OPERATION_CREATE_REMOVE,
                        zyr_terminal_remove_prop_setup)
ZYRTP_OPERATION_CREATOR(createListRawOperation, ZyrTerminalListRawOperationProperties, OPERATION_CREATE_LISTRAW,
                        zyr_terminal_listraw_prop_setup)
ZYRTP_OPERATION_CREATOR(createMakeDirectoryOperation, ZyrTerminalMakeDirectoryOperationProperties, OPERATION_CREATE_MKD,
                        zyr_terminal_mkd_prop_setup)
ZYRTP_OPERATION_CREATOR(createPrintWorkingDirectoryOperation, ZyrTerminalPrintWorkingDirectoryOperationProperties,
                        OPERATION_CREATE_PWD, zyr_terminal_pwd_prop_setup)
ZYRTP_OPERATION_CREATOR(createChangeWorkingDirectoryOperation, ZyrTerminalChangeWorkingDirectoryOperationProperties,
                        OPERATION_CREATE_CWD, zyr_terminal_cwd_prop_setup)
ZYRTP_OPERATION_CREATOR(createRenameOperation, ZyrTerminalRenameOperationProperties, OPERATION_CREATE_RENAME,
                        zyr_terminal_rename_prop_setup)
ZYRTP_OPERATION_CREATOR(createLinkOperation, ZyrTerminalLinkOperationProperties, OPERATION_CREATE_LINK,
                        zyr_terminal_link_prop_setup)
ZYRTP_OPERATION_CREATOR(createChangeAttributeOperation, ZyrTerminalChangeAttributeOperationProperties,
                        OPERATION_CREATE_CHATTR, zyr_terminal_chattr_prop_setup)
ZYRTP_OPERATION_CREATOR(createRemoteOperationOperation, ZyrTerminalRemoteOperationOperationProperties,
                        OPERATION_CREATE_ROP, zyr_terminal_rop_prop_setup)
#undef ZYRTP_OPERATION_CREATOR

ZyrTerminalProxyOperationContext* ZyrTerminalProxyTerminalContext::findOperation(uint16_t operationId) {
    std::lock_guard<std::mutex> hold(_operationsMutex);
    auto found = _operations.find(operationId);
    if (found == _operations.end()) return nullptr;
    found->second->retain();
    return found->second;
}

int ZyrTerminalProxyTerminalContext::removeOperation(uint16_t operationId) {
    ZyrTerminalProxyOperationContext* context = nullptr;
    {
        std::lock_guard<std::mutex> hold(_operationsMutex);
        auto found = _operations.find(operationId);
        ZYRTP_TRACE(TERMINAL_CONTEXT_TAG_, "Remove operation : id=%u(given=%u).",
                    found == _operations.end() ? 0u : static_cast<unsigned>(found->first), operationId);
        if (found == _operations.end()) return 0;
        context = found->second;
        _operations.erase(found);
    }
    // Outside the map's lock: deleting the context waits for the
    // operation's threads, whose notifications look operations up.
    ZyrTerminalProxyOperationContext::drop(context);
    return 1;
}

void ZyrTerminalProxyTerminalContext::_abandonOperations() {
    std::lock_guard<std::mutex> hold(_operationsMutex);
    for (auto& [id, context] : _operations) context->abandon();
}

void ZyrTerminalProxyTerminalContext::_releaseOperations() {
    std::vector<ZyrTerminalProxyOperationContext*> left;
    {
        std::lock_guard<std::mutex> hold(_operationsMutex);
        for (auto& [id, context] : _operations) left.push_back(context);
        _operations.clear();
    }
    for (ZyrTerminalProxyOperationContext* context : left) ZyrTerminalProxyOperationContext::drop(context);
}

ZyrTerminalProxyOperationContext* ZyrTerminalProxyContext::findOperation(uint16_t termId, uint16_t operationId) {
    // Under the map's lock: the terminal cannot go while it is asked.
    std::lock_guard<std::mutex> hold(_terminalsMutex);
    const auto found = _terminals.find(termId);
    return found == _terminals.end() ? nullptr : found->second->findOperation(operationId);
}

int ZyrTerminalProxyContext::removeOperation(uint16_t termId, uint16_t operationId) {
    ZyrTerminalProxyTerminalContext* terminal = findTerminal(termId);
    return terminal == nullptr ? 0 : terminal->removeOperation(operationId);
}

}  // namespace _zyr::_pi::terminal
