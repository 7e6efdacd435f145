#pragma once

#include <cstdint>

#include "engine/operations/driver/VuriEventLog.h"

namespace _zyr::driver {

// A side's default listener of an operation whose Listener tells its begin
// and end (onBegin, onCompleted, onFailed with the reason): a DEBUG line of
// each event and nothing else. The operations with items add theirs.
template <class Listener>
class VuriDebugEventListener : public Listener {
public:
    explicit VuriDebugEventListener(const char* tag) : _log(tag) {}
    void onBegin() override { _log.begin(__LINE__); }
    void onCompleted() override { _log.completed(__LINE__); }
    void onFailed(uint16_t reason) override { _log.failed(__LINE__, reason); }

protected:
    VuriEventLog _log;
};

// The default listener of an operation whose items are files: Listener
// adds the steps fileOnWaiting, fileOnAccepted and fileOnNotifying and the
// ends fileOnCompleted, fileOnRejected and fileOnError, each taking an
// Event with the file's sequence, path and reason, and followsSteps, which
// the default answers by whether its lines would be written.
template <class Listener, class Event>
class VuriFileDebugEventListener : public VuriDebugEventListener<Listener> {
public:
    using VuriDebugEventListener<Listener>::VuriDebugEventListener;
    bool followsSteps() const override { return SEFOLogWritesDebug(); }
    void fileOnWaiting(const Event& event) override {
        this->_log.item(__LINE__, "file_on_waiting", event.sequence, event.path);
    }
    void fileOnAccepted(const Event& event) override {
        this->_log.item(__LINE__, "file_on_accepted", event.sequence, event.path);
    }
    void fileOnNotifying(const Event& event) override {
        this->_log.item(__LINE__, "file_on_notifying", event.sequence, event.path);
    }
    void fileOnCompleted(const Event& event) override {
        this->_log.item(__LINE__, "file_on_completed", event.sequence, event.path);
    }
    void fileOnRejected(const Event& event) override {
        this->_log.itemWithReason(__LINE__, "file_on_rejected", event.sequence, event.path, event.reason);
    }
    void fileOnError(const Event& event) override {
        this->_log.itemWithReason(__LINE__, "file_on_error", event.sequence, event.path, event.reason);
    }
};

}  // namespace _zyr::driver
