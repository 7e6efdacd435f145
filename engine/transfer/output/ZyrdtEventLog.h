#pragma once

#include <cstdint>

#include "engine/operations/driver/VuriEventLog.h"
#include "engine/transfer/files/ZyrdtEvent.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::transfer {

// The debug lines by which each side's default event listener logs every
// event, under the listener's tag: the operations' lines of an event, whose
// path is escaped already, and the two that only a transfer writes (its
// listing's end and a piece's amount). An event escapes its path when the
// path is first read, so it is read only for a line that is written.
class ZyrdtEventLog : public VuriEventLog {
public:
    using VuriEventLog::VuriEventLog;

    void listed(int line) const { _SEFOLogDebug(tag(), 0, line, "on_listed ..."); }
    void failed(int line, const ZyrdtEvent& event) const { VuriEventLog::failed(line, event.getReason()); }

    // "word sequence, path ...".
    template <class Event>
    void entry(int line, const char* word, const Event& event) const {
        if (SEFOLogWritesDebug()) escapedItem(line, word, event.getSequence(), event.getPath().c_str());
    }
    // "word sequence, path, reason=XXXX ...".
    template <class Event>
    void entryWithReason(int line, const char* word, const Event& event) const {
        if (SEFOLogWritesDebug())
            escapedItemWithReason(line, word, event.getSequence(), event.getPath().c_str(), event.getReason());
    }
    // "word sequence, path, name=0|1 ...".
    template <class Event>
    void entryWithFlag(int line, const char* word, const Event& event, const char* name, bool value) const {
        if (SEFOLogWritesDebug())
            escapedItemWithFlag(line, word, event.getSequence(), event.getPath().c_str(), name, value);
    }
    // "word sequence, path, amount ...", through the verbose logger for the
    // lines written once per piece.
    template <class Event>
    void entryWithAmount(int line, const char* word, const Event& event, int64_t amount, bool verbose) const {
        if (verbose) {
            _SEFOVLogDebug(tag(), 0, line, "%s %u, %s, %lld ...", word, event.getSequence(), event.getPath().c_str(),
                           static_cast<long long>(amount));
        } else {
            _SEFOLogDebug(tag(), 0, line, "%s %u, %s, %lld ...", word, event.getSequence(), event.getPath().c_str(),
                          static_cast<long long>(amount));
        }
    }
};

}  // namespace _zyr::driver::transfer
