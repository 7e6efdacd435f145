#pragma once

#include <memory>
#include <typeinfo>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/util/SefoInteractionException.h"
#include "sefo/util/SefoInteractiveEventHandler.h"

namespace _zyr::proto::interaction::handler {

// What every question handler does around its own answer: createPerform
// takes exactly an Event (a subclass too is refused with
// SefoIllegalArgumentException), asks _createPerform, and hands out null or
// exactly a Response (anything else is SefoInteractionException); the caller
// owns the answer. Both failures name Interface::CLAZZ_.
template <class Interface, class Event, class Response>
class ZyrpTypedEventHandler : public sefo::util::interaction::SefoInteractiveEventHandler {
public:
    ~ZyrpTypedEventHandler() override = default;

    sefo::util::interaction::SefoInteractiveEventResponse* createPerform(
        const sefo::util::interaction::SefoInteractiveEvent& event) override {
        if (typeid(event) != typeid(Event)) throw sefo::_rt::SefoIllegalArgumentException(Interface::CLAZZ_, __LINE__);
        std::unique_ptr<sefo::util::interaction::SefoInteractiveEventResponse> response(
            _createPerform(static_cast<const Event&>(event)));
        if (!response) return nullptr;
        const sefo::util::interaction::SefoInteractiveEventResponse& answer = *response;
        if (typeid(answer) != typeid(Response)) {
            throw sefo::util::interaction::SefoInteractionException(Interface::CLAZZ_, __LINE__);
        }
        return response.release();
    }

protected:
    ZyrpTypedEventHandler() = default;
    virtual sefo::util::interaction::SefoInteractiveEventResponse* _createPerform(const Event& event) = 0;
};

}  // namespace _zyr::proto::interaction::handler
