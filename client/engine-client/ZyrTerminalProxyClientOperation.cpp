#include "client/engine-client/ZyrTerminalProxyClientOperation.h"

#include <QtGlobal>

namespace zyrtpc {

ZyrTerminalProxyClientOperation::ZyrTerminalProxyClientOperation(ZyrTerminalProxyClientHandler* handler,
                                                                 uint16_t terminalId)
    : _handler(handler), _terminalId(terminalId) {}

ZyrTerminalProxyClientOperation::~ZyrTerminalProxyClientOperation() {
    qDebug("kob::zyrtpc::op::destruct ...");
}

void ZyrTerminalProxyClientOperation::refRetain() {
    std::lock_guard<std::mutex> lock(_refLock);
    if (_refCount < 0) {
        qInfo("kob::zyrtpc::op::ref_retain skipped [unexpected_ref_count].");
        return;
    }
    ++_refCount;
}

bool ZyrTerminalProxyClientOperation::refRelease() {
    std::lock_guard<std::mutex> lock(_refLock);
    if (_refCount < 1) {
        qInfo("kob::zyrtpc::op::ref_release skipped [unexpected_ref_count].");
        return false;
    }
    if (--_refCount != 0) return false;
    qDebug("kob::zyrtpc::op::ref_release delete obj ...");
    return true;
}

int32_t ZyrTerminalProxyClientOperation::refCount() const {
    std::lock_guard<std::mutex> lock(_refLock);
    return _refCount;
}

uint16_t ZyrTerminalProxyClientOperation::notifyData(__ZYRTPIPC_DATA*) {
    return 127;
}

void ZyrTerminalProxyClientOperation::_setIdentity(uint16_t operationId, uint8_t indicator) {
    _operationId = operationId;
    _indicator = indicator;
}

}  // namespace zyrtpc
