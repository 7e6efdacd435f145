#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/files/VuriSafeName.h"
#include "sefo/_std/log.h"

namespace _zyr::driver {

// The DEBUG lines by which a side's default event listener tells each event
// of its operation, under the tag of that default: the operation's begin
// and end, and an item's "word sequence, path ...". Every operation's
// listeners, the raw listing's and the transfer's write them through here,
// so each line has one form. A line carries the caller's source line.
class VuriEventLog {
public:
    explicit constexpr VuriEventLog(const char* tag) : _tag(tag) {}

    const char* tag() const { return _tag; }
    void begin(int line) const { _SEFOLogDebug(_tag, 0, line, "on_begin ..."); }
    void completed(int line) const { _SEFOLogDebug(_tag, 0, line, "on_completed ..."); }
    void failed(int line, uint16_t reason) const {
        _SEFOLogDebug(_tag, 0, line, "on_failed %04X ...", static_cast<unsigned>(reason));
    }

    // The item lines of a path as the file system or the peer gave it: its
    // control characters are escaped first.
    void item(int line, const char* word, uint32_t sequence, const std::string& path) const {
        if (SEFOLogWritesDebug()) escapedItem(line, word, sequence, VuriSafeName::escape(path).c_str());
    }
    void itemWithReason(int line, const char* word, uint32_t sequence, const std::string& path, uint16_t reason) const {
        if (SEFOLogWritesDebug())
            escapedItemWithReason(line, word, sequence, VuriSafeName::escape(path).c_str(), reason);
    }
    void itemWithFlag(int line, const char* word, uint32_t sequence, const std::string& path, const char* name,
                      bool flag) const {
        if (SEFOLogWritesDebug())
            escapedItemWithFlag(line, word, sequence, VuriSafeName::escape(path).c_str(), name, flag);
    }
    // "word sequence, name=0|1, path ..." (a step that tells how it went).
    void itemAfterFlag(int line, const char* word, uint32_t sequence, const std::string& path, const char* name,
                       bool flag) const {
        if (SEFOLogWritesDebug())
            _SEFOLogDebug(_tag, 0, line, "%s %u, %s=%d, %s ...", word, sequence, name, flag ? 1 : 0,
                          VuriSafeName::escape(path).c_str());
    }
    // "word sequence, name=0|1, second=0|1, path ...".
    void itemAfterFlags(int line, const char* word, uint32_t sequence, const std::string& path, const char* name,
                        bool flag, const char* second, bool secondFlag) const {
        if (SEFOLogWritesDebug())
            _SEFOLogDebug(_tag, 0, line, "%s %u, %s=%d, %s=%d, %s ...", word, sequence, name, flag ? 1 : 0, second,
                          secondFlag ? 1 : 0, VuriSafeName::escape(path).c_str());
    }

    // The same lines of a path that its event has escaped already.
    // "word sequence, path ...".
    void escapedItem(int line, const char* word, uint32_t sequence, const char* path) const {
        _SEFOLogDebug(_tag, 0, line, "%s %u, %s ...", word, sequence, path);
    }
    // "word sequence, path, reason=XXXX ...".
    void escapedItemWithReason(int line, const char* word, uint32_t sequence, const char* path, uint16_t reason) const {
        _SEFOLogDebug(_tag, 0, line, "%s %u, %s, reason=%04X ...", word, sequence, path, static_cast<unsigned>(reason));
    }
    // "word sequence, path, name=0|1 ...".
    void escapedItemWithFlag(int line, const char* word, uint32_t sequence, const char* path, const char* name,
                             bool flag) const {
        _SEFOLogDebug(_tag, 0, line, "%s %u, %s, %s=%d ...", word, sequence, path, name, flag ? 1 : 0);
    }

private:
    const char* _tag;
};

}  // namespace _zyr::driver
