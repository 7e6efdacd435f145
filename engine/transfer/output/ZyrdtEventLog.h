#pragma once

#include <cstdint>

#include "engine/transfer/files/ZyrdtEvent.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::transfer {

// The debug lines by which each side's default event listener logs every
// event, under the listener's tag. The events' paths are escaped already.
class ZyrdtEventLog {
public:
    explicit constexpr ZyrdtEventLog(const char* tag) : _tag(tag) {}

    void begin(int line) const { _SEFOLogDebug(_tag, 0, line, "on_begin ..."); }
    void listed(int line) const { _SEFOLogDebug(_tag, 0, line, "on_listed ..."); }
    void completed(int line) const { _SEFOLogDebug(_tag, 0, line, "on_completed ..."); }
    void failed(int line, const ZyrdtEvent& event) const {
        _SEFOLogDebug(_tag, 0, line, "on_failed %04X ...", static_cast<unsigned>(event.getReason()));
    }

    // "word sequence, path ...".
    template <class Event>
    void entry(int line, const char* word, const Event& event) const {
        _SEFOLogDebug(_tag, 0, line, "%s %u, %s ...", word, event.getSequence(), event.getPath().c_str());
    }
    // "word sequence, path, reason=XXXX ...".
    template <class Event>
    void entryWithReason(int line, const char* word, const Event& event) const {
        _SEFOLogDebug(_tag, 0, line, "%s %u, %s, reason=%04X ...", word, event.getSequence(), event.getPath().c_str(),
                      static_cast<unsigned>(event.getReason()));
    }
    // "word sequence, path, name=0|1 ...".
    template <class Event>
    void entryWithFlag(int line, const char* word, const Event& event, const char* name, bool value) const {
        _SEFOLogDebug(_tag, 0, line, "%s %u, %s, %s=%d ...", word, event.getSequence(), event.getPath().c_str(), name,
                      value ? 1 : 0);
    }
    // "word sequence, path, amount ...", through the verbose logger for the
    // lines written once per piece.
    template <class Event>
    void entryWithAmount(int line, const char* word, const Event& event, int64_t amount, bool verbose) const {
        if (verbose) {
            _SEFOVLogDebug(_tag, 0, line, "%s %u, %s, %lld ...", word, event.getSequence(), event.getPath().c_str(),
                           static_cast<long long>(amount));
        } else {
            _SEFOLogDebug(_tag, 0, line, "%s %u, %s, %lld ...", word, event.getSequence(), event.getPath().c_str(),
                          static_cast<long long>(amount));
        }
    }

private:
    const char* _tag;
};

}  // namespace _zyr::driver::transfer
