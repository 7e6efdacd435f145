#include "engine/session/threads/ZyrpTransportFailure.h"

#include <exception>
#include <memory>

#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/transport/ZyrtEndPoint.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "engine/runtime/ZyrpHeldMessage.h"

namespace _zyr::proto {

using msg::ZyrpReasonCodes;

ZyrpTransportFailure ZyrpTransportFailure::ofCaught(const char* tag, int line) {
    try {
        throw;
    } catch (const ZyrpException& e) {
        _zyr::security::logCaught(tag, line, "%s", e);
        return {ZyrpReasonCodes::REASON_INTERNAL_ERROR, false};
    } catch (const transport::io::ZyrtIOException& e) {
        _zyr::security::logCaught(tag, line, "%s", e);
        return {ZyrpReasonCodes::REASON_NET_UNAVAIL, true};
    } catch (const sefo::_rt::SefoStdException& e) {
        _zyr::security::logCaught(tag, line, "%s", e);
        return {ZyrpReasonCodes::REASON_INTERNAL_ERROR, false};
    } catch (const sefo::_rt::SefoRuntimeException& e) {
        _zyr::security::logCaught(tag, line, "%s", e);
        return {ZyrpReasonCodes::REASON_INTERNAL_ERROR, false};
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(tag, line, "%s", e);
        return {ZyrpReasonCodes::REASON_GENERAL_ERROR, false};
    } catch (const std::exception& e) {
        _SEFOLogUnexpected(tag, 0, line, "Unexpected std::exception was caught.%s", e.what());
    } catch (...) {
        _SEFOLogUnexpected(tag, 0, line, "Unexpected something as exception was caught.");
    }
    // A thread that ends on an unknown failure still ends its session.
    return {ZyrpReasonCodes::REASON_INTERNAL_ERROR, false};
}

ZyrpTransportFailure ZyrpTransportFailure::ofAborted(const sefo::_rt::SefoException& e) {
    if (dynamic_cast<const transport::io::ZyrtIOException*>(&e) != nullptr) {
        return {ZyrpReasonCodes::REASON_NET_UNAVAIL, true};
    }
    return {ZyrpReasonCodes::REASON_INTERNAL_ERROR, false};
}

bool ZyrpTransportFailure::isTransportInFlight() noexcept {
    try {
        throw;
    } catch (const transport::io::ZyrtIOException&) {
        return true;
    } catch (...) {
        return false;
    }
}

void logCaughtAtDebug(const char* tag, int line, const char* format) {
    try {
        throw;
    } catch (const std::exception& e) {
        _SEFOLogDebug(tag, 0, line, format, e.what());
    } catch (...) {
        _SEFOLogDebug(tag, 0, line, format, "unknown exception");
    }
}

void logCaughtInFlight(const char* tag, int line) {
    try {
        throw;
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(tag, line, "%s", e);
    } catch (const std::exception& e) {
        _SEFOLogUnexpected(tag, 0, line, "Unexpected std::exception was caught.%s", e.what());
    } catch (...) {
        _SEFOLogUnexpected(tag, 0, line, "Unexpected something as exception was caught.");
    }
}

void abortEndPoints(const char* tag, transport::ZyrtEndPoint* network, transport::ZyrtEndPoint* loopback,
                    ZyrpSessionHub* handler, uint16_t reason) {
    try {
        msg::ZyrpSignalMessage* signal = nullptr;
        if (network != nullptr) signal = network->abort(reason);
        if (loopback != nullptr) signal = loopback->abort(reason);
        if (signal == nullptr) return;
        Held<msg::ZyrpSignalMessage> held(signal);
        if (handler != nullptr) handler->completeSignal(signal);
    } catch (...) {
        logCaughtInFlight(tag, __LINE__);
    }
}

void transportUnavailable(const char* tag, transport::ZyrtEndPoint* network, transport::ZyrtEndPoint* loopback) {
    try {
        if (network != nullptr) network->onTransportUnavailable();
        if (loopback != nullptr) loopback->onTransportUnavailable();
    } catch (...) {
        logCaughtInFlight(tag, __LINE__);
    }
}

}  // namespace _zyr::proto
