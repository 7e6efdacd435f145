#include "engine/tools-api/_mod/ZyrpOperationEventListenerAPI.h"

#include <typeinfo>

#include "engine/protocol/messages/ZyrpMultipleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpSingleTextBlockMessage.h"
#include "engine/tools-api/_mod/ZyrFilledRecord.h"
#include "engine/tools-api/evt/session/ZyrOperationEventListener.h"

namespace zyr::_mod {

using evt::session::ZyrOperationEventListener;
namespace msg = _zyr::proto::msg;

namespace {

struct Lengths {
    int64_t payload = 0;
    uint64_t text = 0;
};

// What a message carries, read without moving its element iterator.
Lengths lengthsOf(const msg::ZyrpMessage& message) {
    Lengths lengths;
    const std::type_info& kind = typeid(message);
    if (kind == typeid(msg::ZyrpMultipleDataChunkMessage)) {
        static_cast<const msg::ZyrpMultipleDataChunkMessage&>(message).visitElements(
            [&](const auto& slice) { lengths.payload += static_cast<int64_t>(slice.getDataLength()); });
    } else if (kind == typeid(msg::ZyrpSingleDataChunkMessage)) {
        lengths.payload =
            static_cast<int64_t>(static_cast<const msg::ZyrpSingleDataChunkMessage&>(message).getDataLength());
    } else if (kind == typeid(msg::ZyrpMultipleTextBlockMessage)) {
        static_cast<const msg::ZyrpMultipleTextBlockMessage&>(message).visitElements(
            [&](const auto& block) { lengths.text += block.getTextLength(); });
    } else if (kind == typeid(msg::ZyrpSingleTextBlockMessage)) {
        lengths.text = static_cast<const msg::ZyrpSingleTextBlockMessage&>(message).getTextBlockTextLength();
    }
    return lengths;
}

}  // namespace

void ZyrpOperationEventListenerAPI::_forward(const Event& event, Report report) {
    if (_listener == nullptr) return;
    ZyrFilledRecord<evt::session::ZyrOperationEvent> record;
    record.setValues(event.getSequence(), event.getType(), 0, 0, event.getReason());
    (_listener->*report)(record);
}

void ZyrpOperationEventListenerAPI::_forward(const Message& event, Report payload, Report text) {
    if (_listener == nullptr || event.getMessage() == nullptr) return;
    const msg::ZyrpMessage& message = *event.getMessage();
    const Lengths lengths = lengthsOf(message);
    if (lengths.payload <= 0 && lengths.text == 0) return;
    ZyrFilledRecord<evt::session::ZyrOperationEvent> record;
    record.setValues(message.getOperationSequence(), 0, lengths.payload, lengths.text, 0);
    (_listener->*(lengths.payload > 0 ? payload : text))(record);
}

void ZyrpOperationEventListenerAPI::onNegotiating(const Event& event) {
    _forward(event, &ZyrOperationEventListener::operationNegotiating);
}
void ZyrpOperationEventListenerAPI::onNegotiated(const Event& event) {
    _forward(event, &ZyrOperationEventListener::operationNegotiated);
}
void ZyrpOperationEventListenerAPI::onNegotiationFailed(const Event& event) {
    _forward(event, &ZyrOperationEventListener::operationNegotiationFailed);
}
void ZyrpOperationEventListenerAPI::onLoaded(const Event& event) {
    _forward(event, &ZyrOperationEventListener::operationWorking);
}
void ZyrpOperationEventListenerAPI::onUnloaded(const Event& event) {
    _forward(event, &ZyrOperationEventListener::operationDetached);
}

void ZyrpOperationEventListenerAPI::onNextMessage(const Message& event) {
    _forward(event, &ZyrOperationEventListener::payloadFetched, &ZyrOperationEventListener::textFetched);
}
void ZyrpOperationEventListenerAPI::onSent(const Message& event) {
    _forward(event, &ZyrOperationEventListener::payloadSent, &ZyrOperationEventListener::textSent);
}
void ZyrpOperationEventListenerAPI::onSendingFailed(const Message& event) {
    _forward(event, &ZyrOperationEventListener::payloadSendingFailed, &ZyrOperationEventListener::textSendingFailed);
}
void ZyrpOperationEventListenerAPI::onReceived(const Message& event) {
    _forward(event, &ZyrOperationEventListener::payloadReceived, &ZyrOperationEventListener::textReceived);
}
void ZyrpOperationEventListenerAPI::onNotified(const Message& event) {
    _forward(event, &ZyrOperationEventListener::payloadPushed, &ZyrOperationEventListener::textPushed);
}

}  // namespace zyr::_mod
