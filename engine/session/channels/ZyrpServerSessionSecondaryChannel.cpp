// A connection whose HELLO asks to become a secondary channel of a session
// that already runs: found by the session identifier, admitted only with a
// proof the target session's cluster verifies, and answered with the
// admission's reason.
#include <memory>
#include <typeinfo>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/channels/ZyrpSecondaryChannelBindException.h"
#include "engine/session/ZyrpServerSession.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/operations/ZyrpSessionEndPoint.h"
#include "engine/session/ZyrpSessionExceptionLog.h"
#include "engine/session/properties/ZyrpSessionIdentifier.h"
#include "engine/session/channels/ZyrpSessionPrimaryChannel.h"
#include "sefo/_std/log.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::proto {

using msg::ZyrpHelloMessage;
using msg::ZyrpResponseMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::ZyrpServerSession";

// The reason a failed binding answers with: a protocol failure's own reason
// when it is the direct cause, else an internal error.
uint16_t reasonOf(const sefo::_rt::SefoException& e) {
    const sefo::_rt::SefoException& cause = e.getCause();
    if (typeid(cause) == typeid(ZyrpException)) {
        const uint16_t reason = static_cast<const ZyrpException&>(cause).getReason();
        if (reason != 0) return reason;
    }
    return ZyrpReasonCodes::REASON_INTERNAL_ERROR;
}

void logUnexpected(int line, const std::exception* e) {
    if (e != nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, line, "Unexpected std::exception was caught.%s", e->what());
    } else {
        _SEFOLogUnexpected(CLAZZ, 0, line, "Unexpected something as exception was caught.");
    }
}

// The proof a HELLO carries, refused before it reaches the target session
// when it is missing or larger than any proof a requesting side makes.
bool proofFits(const ZyrpHelloMessage& hello) {
    const uint16_t mac = hello.getSecondaryChannelRequestMacLength();
    const uint16_t encrypted = hello.getSecondaryChannelRequestEncryptedLength();
    return mac != 0 && hello.getSecondaryChannelRequestMacPtr() != nullptr && encrypted != 0 &&
           hello.getSecondaryChannelRequestEncryptedPtr() != nullptr && mac <= ZyrpServerSession::ADMIT_MAC_MAX_ &&
           encrypted <= ZyrpServerSession::ADMIT_ENCRYPTED_MAX_;
}
}  // namespace

uint16_t ZyrpServerSession::_acceptSecondaryChannel(ZyrpHelloMessage* hello) {
    const uint16_t idLength = hello->getSecondaryChannelRequestIdEncodedLength();
    if (idLength == 0 || hello->getSecondaryChannelRequestIdEncodedPtr() == nullptr) {
        _sendResponseSecondaryChannel(ADMIT_NO_IDENTIFIER_);
        return ADMIT_NO_IDENTIFIER_;
    }
    // No session of ours has a longer identifier than the generated ones.
    if (idLength > ZyrpSessionIdentifier::GENERATED_LENGTH_) {
        _sendResponseSecondaryChannel(ZyrpReasonCodes::REASON_SESS_NOT_FOUND);
        return ZyrpReasonCodes::REASON_SESS_NOT_FOUND;
    }
    if (!proofFits(*hello)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "A secondary channel without a valid proof was refused.");
        _sendResponseSecondaryChannel(ADMIT_REFUSED_);
        return ADMIT_REFUSED_;
    }
    std::unique_ptr<ZyrpSessionIdentifier> identifier(
        ZyrpSessionIdentifier::createInstance(idLength, hello->getSecondaryChannelRequestIdEncodedPtr()));
    ZyrpSessionEndPoint* endpoint = nullptr;
    uint16_t reason = 0;
    try {
        endpoint = ZyrpSession::findEndPoint(identifier.get());
        if (endpoint == nullptr) {
            reason = ZyrpReasonCodes::REASON_SESS_NOT_FOUND;
        } else {
            // The endpoint only reads the proof.
            endpoint->bindTransportOnSecondaryChannels(
                _primaryChannel->getTxcTep(), hello->getSecondaryChannelRequestChannelIndex(),
                const_cast<uint8_t*>(hello->getSecondaryChannelRequestEncryptedPtr()),
                hello->getSecondaryChannelRequestEncryptedLength(),
                const_cast<uint8_t*>(hello->getSecondaryChannelRequestMacPtr()),
                hello->getSecondaryChannelRequestMacLength());
        }
    } catch (const ZyrpSecondaryChannelBindException& e) {
        if (e.isAlreadyShutdown()) {
            reason = ADMIT_SHUT_DOWN_;
        } else {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", e.what());
            reason = ADMIT_REFUSED_;
        }
    } catch (const sefo::_rt::SefoException& e) {
        logFoundationException(CLAZZ, __LINE__, "%s", e);
        reason = reasonOf(e);
    } catch (const std::exception& e) {
        logUnexpected(__LINE__, &e);
        reason = ZyrpReasonCodes::REASON_GENERAL_ERROR;
    } catch (...) {
        logUnexpected(__LINE__, nullptr);
        reason = ZyrpReasonCodes::REASON_GENERAL_ERROR;
    }
    if (endpoint != nullptr) endpoint->servReg_unlockShared();
    _sendResponseSecondaryChannel(reason);
    if (reason != 0) return reason;

    try {
        endpoint->setupBoundTransportOnSecondaryChannels(hello->getSecondaryChannelRequestChannelIndex());
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.getMessages().c_str());
    } catch (const std::exception& e) {
        logUnexpected(__LINE__, &e);
    } catch (...) {
        logUnexpected(__LINE__, nullptr);
    }
    _primaryChannel->fixAsSecondary();
    return 0;
}

void ZyrpServerSession::_sendResponseSecondaryChannel(uint16_t reason) {
    if (_primaryChannel == nullptr) return;
    try {
        std::unique_ptr<ZyrpResponseMessage> response(ZyrpResponseMessage::createInstance(true));
        if (reason != 0) response->setError(reason);
        response->_fix2send();
        _primaryChannel->sendResp(response.get());
        // A bound connection is the other session's now: only a refusal
        // is drained after.
        _responseSent = reason != 0;
    } catch (const sefo::_rt::SefoException&) {
        // The peer learns nothing more; the connection is given up anyway.
    } catch (const std::exception& e) {
        logUnexpected(__LINE__, &e);
    } catch (...) {
        logUnexpected(__LINE__, nullptr);
    }
}

}  // namespace _zyr::proto
