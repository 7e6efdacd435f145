#pragma once

#include <cstdint>

#include "engine/operations/VuriEvent.h"
#include "engine/operations/driver/VuriEventLog.h"
#include "engine/operations/raw-listing/VuriListRawEvent.h"

namespace _zyr::driver::listraw {

// Who hears of a raw listing's begin and end, on either side.
class VuriListRawEventListener : public VuriEventListener {
public:
    virtual void onBegin(VuriListRawEvent& event) = 0;
    virtual void onCompleted(VuriListRawEvent& event) = 0;
    virtual void onFailed(VuriListRawEvent& event) = 0;
};

// Tells listener of one event of the side's kind Event with its reason.
template <class Event>
void tellListRawEvent(VuriListRawEventListener& listener, void (VuriListRawEventListener::*what)(VuriListRawEvent&),
                      uint16_t reason = 0) {
    Event event;
    event.setValues(reason);
    (listener.*what)(event);
}

// A side's default listener (Listener, the side's interface): DEBUG lines
// under the tag of the side's default, nothing else.
template <class Listener>
class VuriListRawDebugEventListener : public Listener {
public:
    void onBegin(VuriListRawEvent&) override { _log.begin(__LINE__); }
    void onCompleted(VuriListRawEvent&) override { _log.completed(__LINE__); }
    void onFailed(VuriListRawEvent& event) override { _log.failed(__LINE__, event.getReason()); }

protected:
    explicit VuriListRawDebugEventListener(const char* tag) : _log(tag) {}

private:
    VuriEventLog _log;
};

}  // namespace _zyr::driver::listraw
