#pragma once

#include <cstdint>

#include "engine/operations/VuriEvent.h"

namespace _zyr::driver::transfer {

// The base of the events a transfer side reports: the reason tells why it
// failed (0 when none).
class ZyrdtEvent : public VuriEvent {
public:
    ~ZyrdtEvent() override = default;

    void setValues(uint16_t reason) { _reason = reason; }
    uint16_t getReason() const { return _reason; }

private:
    uint16_t _reason = 0;
};

// What a transfer side tells its listener about the whole transfer.
class ZyrdtEventListener : public VuriEventListener {
public:
    ~ZyrdtEventListener() override = default;

    virtual void onBegin(ZyrdtEvent& event) = 0;
    // The sources have been listed.
    virtual void onListed(ZyrdtEvent& event) = 0;
    virtual void onCompleted(ZyrdtEvent& event) = 0;
    virtual void onFailed(ZyrdtEvent& event) = 0;

    // Whether the calls of a file's steps before its outcome (waiting,
    // offered, answered, confirming), and of a mirrored entry's (waiting,
    // confirming, accepted, syncing), do anything: a side makes no event of
    // a step, names and all, for a listener that answers no. The outcomes
    // and the steps of the data are told whatever this answers.
    virtual bool readsFileSteps() const { return true; }
    // Whether the calls of a file's steps of its data (taken, read or
    // written, its chunks prepared, its write started and finished) do
    // anything: a side makes no event of such a step for a listener that
    // answers no. A file's outcome is told whatever this answers.
    virtual bool readsFileDataSteps() const { return true; }
};

// Tells listener a file's data step through call, the event made by make
// only for a listener that reads such steps.
template <class Listener, class Event, class Make>
void tellFileDataStep(Listener& listener, void (Listener::*call)(const Event&), const Make& make) {
    if (listener.readsFileDataSteps()) (listener.*call)(make());
}

}  // namespace _zyr::driver::transfer
