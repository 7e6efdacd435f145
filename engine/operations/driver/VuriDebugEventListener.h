#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/files/VuriSafeName.h"
#include "sefo/_std/log.h"

namespace _zyr::driver {

// The DEBUG lines by which a side's default event listener tells each event
// of its operation, under the tag of that default: the operation's begin
// and end, and an item's "word sequence, path ..." with the path escaped.
class VuriEventLog {
public:
    explicit constexpr VuriEventLog(const char* tag) : _tag(tag) {}

    const char* tag() const { return _tag; }
    void begin() const { _SEFOLogDebug(_tag, 0, __LINE__, "on_begin ..."); }
    void completed() const { _SEFOLogDebug(_tag, 0, __LINE__, "on_completed ..."); }
    void failed(uint16_t reason) const { _SEFOLogDebug(_tag, 0, __LINE__, "on_failed %04X ...", reason); }
    // "word sequence, path ...".
    void item(const char* word, uint32_t sequence, const std::string& path) const {
        _SEFOLogDebug(_tag, 0, __LINE__, "%s %u, %s ...", word, sequence, VuriSafeName::escape(path).c_str());
    }
    // "word sequence, path, reason=XXXX ...".
    void itemWithReason(const char* word, uint32_t sequence, const std::string& path, uint16_t reason) const {
        _SEFOLogDebug(_tag, 0, __LINE__, "%s %u, %s, reason=%04X ...", word, sequence,
                      VuriSafeName::escape(path).c_str(), reason);
    }
    // "word sequence, path, name=0|1 ...".
    void itemWithFlag(const char* word, uint32_t sequence, const std::string& path, const char* name, bool flag) const {
        _SEFOLogDebug(_tag, 0, __LINE__, "%s %u, %s, %s=%d ...", word, sequence, VuriSafeName::escape(path).c_str(),
                      name, flag ? 1 : 0);
    }

private:
    const char* _tag;
};

// A side's default listener of an operation whose Listener tells its begin
// and end (onBegin, onCompleted, onFailed with the reason): a DEBUG line of
// each event and nothing else. The operations with items add theirs.
template <class Listener>
class VuriDebugEventListener : public Listener {
public:
    explicit VuriDebugEventListener(const char* tag) : _log(tag) {}
    void onBegin() override { _log.begin(); }
    void onCompleted() override { _log.completed(); }
    void onFailed(uint16_t reason) override { _log.failed(reason); }

protected:
    VuriEventLog _log;
};

// The default listener of an operation whose items are files: Listener
// adds fileOnCompleted, fileOnRejected and fileOnError, each taking an
// Event with the file's sequence, path and reason.
template <class Listener, class Event>
class VuriFileDebugEventListener : public VuriDebugEventListener<Listener> {
public:
    using VuriDebugEventListener<Listener>::VuriDebugEventListener;
    void fileOnCompleted(const Event& event) override {
        this->_log.item("file_on_completed", event.sequence, event.path);
    }
    void fileOnRejected(const Event& event) override {
        this->_log.itemWithReason("file_on_rejected", event.sequence, event.path, event.reason);
    }
    void fileOnError(const Event& event) override {
        this->_log.itemWithReason("file_on_error", event.sequence, event.path, event.reason);
    }
};

}  // namespace _zyr::driver
