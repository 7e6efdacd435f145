// The signal check that every operation endpoint runs after each wait.
#include "engine/operations/endpoint/ZyrnEndPoint.h"
#include "engine/operations/endpoint/utility/ZyrnEndPointUtility.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/process/signal_manager.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::node {

namespace {

void stopAnimation() {
    if (!ZYRCLITerminalLogHandlerGetStdoutNotTTY()) ZYRCLITerminalLogHandlerStopAnimation();
}
}  // namespace

void ZyrnEndPointUtility::checkSignal(ZyrnEndPoint* endPoint) {
    const int signum = _ZYR__STD_SIGNUM;
    if (signum <= 0) return;
    if (endPoint != nullptr) {
        if (_zyr_std_signal_manager_is_app_sig(signum)) {
            stopAnimation();
            endPoint->onAbortSignaled(ZyrpReasonCodes::REASON_ABORT_BY_APP);
        } else if (_zyr_std_signal_manager_is_rl_sig(signum)) {
            stopAnimation();
            endPoint->onAbortSignaled(ZyrpReasonCodes::REASON_ABORT_BY_RL_SIGNAL);
        } else if (_zyr_std_signal_manager_is_winch_sig(signum)) {
            ZYRCLITerminalLogHandlerFlushPrintingAnimation();
            _ZYR__STD_SIGNUM = 0;
        }
    }
    if (_zyr_std_signal_manager_is_gc_sig(signum)) {
        stopAnimation();
        _zyr_std_signal_manager_reraise(signum);
    }
}

uint16_t ZyrnEndPointUtility::checkReasonBySignal() {
    const int signum = _ZYR__STD_SIGNUM;
    if (signum <= 0) return 0;
    if (_zyr_std_signal_manager_is_app_sig(signum)) return ZyrpReasonCodes::REASON_ABORT_BY_APP;
    if (_zyr_std_signal_manager_is_rl_sig(signum)) return ZyrpReasonCodes::REASON_ABORT_BY_RL_SIGNAL;
    return 0;
}

}  // namespace _zyr::node
