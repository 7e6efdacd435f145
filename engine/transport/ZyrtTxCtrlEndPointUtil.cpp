/*
 * Holds the out-of-line part of the forwarding object: destruction, the Kelv throughput call, the
 * statistics getters that throw without a utility, and the hand-over calls, which go to
 * refuseHandOver whatever the filter.
 */
#include "engine/transport/ZyrtTxCtrlEndPointUtil.h"

#include "engine/transport/ZyrtRefusedHandOver.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::transport {

namespace {
const char* const CLAZZ = "_zyr::transport::ZyrtEndPointUtil";
}

ZyrtTxCtrlEndPointUtil::~ZyrtTxCtrlEndPointUtil() {
    // One delete is enough: _webSocketUtil and _kelvUtil, when set, point to this same object.
    delete _socketUtil;
    _socketUtil = nullptr;
}

long long ZyrtTxCtrlEndPointUtil::applyKelvTargetThroughput() {
    if (_kelvUtil != nullptr) return _kelvUtil->applyTargetThroughput();
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

const std::string& ZyrtTxCtrlEndPointUtil::getStatisticsRecordingDestination() const {
    // A returned reference has no neutral value to stand for a missing utility, unlike the zeros
    // _forward answers with.
    if (_socketUtil == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _socketUtil->getStatisticsRecordingDestination();
}

const _zyr::util::ZyruStatisticsRecorderParameters* ZyrtTxCtrlEndPointUtil::getStatisticsRcordingParameters() const {
    if (_socketUtil == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _socketUtil->getStatisticsRcordingParameters();
}

void ZyrtTxCtrlEndPointUtil::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    refuseHandOver(CLAZZ, __LINE__);
}

void ZyrtTxCtrlEndPointUtil::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    refuseHandOver(CLAZZ, __LINE__);
}

}  // namespace _zyr::transport
