#include "engine/operations/endpoint/ZyrnEndPoint.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/operations/ZyrpSessionOperationHandler.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::node {

namespace {
constexpr const char* CLAZZ = "_zyr::node::ZyrnEndPoint";
}  // namespace

void ZyrnEndPoint::_abortSessionInSetupFailure(uint16_t reason, bool inSession, _zyr::proto::ZyrpSession* session,
                                               _zyr::proto::ZyrpSessionOperationHandler* handler) {
    if (session == nullptr || (inSession && handler == nullptr)) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    }
    const uint16_t r = reason != 0 ? reason : ZyrpReasonCodes::REASON_SETUP_FAILURE;
    _setAbortReason(r);
    if (inSession) {
        // Only this operation ends; the session carries on with the others.
        handler->abort(r);
        session->waitForOperationTerminated(handler);
        session->joinOperation(handler);
        return;
    }
    session->noFurtherOperations();
    session->abort(r);
    session->join();
}

}  // namespace _zyr::node
