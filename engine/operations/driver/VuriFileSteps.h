#pragma once

#include <cstdint>

#include "engine/operations/driver/VuriFileOperationManager.h"

namespace _zyr::driver {

// The listener's operation for each step an item of a file operation takes
// while it is in flight (waiting, confirming, accepted, performing,
// performed, notifying); null for a step the side never takes or never
// tells. The items' ends have operations of their own.
template <class Listener, class Event>
struct VuriFileSteps {
    using Report = void (Listener::*)(const Event&);

    Report waiting = nullptr;
    Report confirming = nullptr;
    Report accepted = nullptr;
    Report performing = nullptr;
    Report performed = nullptr;
    Report notifying = nullptr;

    constexpr Report of(uint8_t state) const {
        using M = VuriFileOperationManager;
        switch (state) {
            case M::STATE_WAITING_:
                return waiting;
            case M::STATE_CONFIRMING_:
                return confirming;
            case M::STATE_ACCEPTED_:
                return accepted;
            case M::STATE_PERFORMING_:
                return performing;
            case M::STATE_PERFORMED_:
                return performed;
            case M::STATE_NOTIFYING_:
                return notifying;
            default:
                return nullptr;
        }
    }

    // Tells the listener of the step to state; the event (makeEvent())
    // is made only for a listener that follows the steps, so that an item
    // costs no copy of its path when nobody reads them.
    template <class MakeEvent>
    void tell(Listener& listener, uint8_t state, MakeEvent&& makeEvent) const {
        const Report report = of(state);
        if (report == nullptr || !listener.followsSteps()) return;
        (listener.*report)(makeEvent());
    }
};

}  // namespace _zyr::driver
