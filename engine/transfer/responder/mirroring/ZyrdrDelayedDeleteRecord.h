#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

namespace _zyr::driver::transfer::responder {

// What the delayed-deletion list keeps of one sync file, and its line in the
// list: the standard Base64 form (with "=" padding) of one binary record,
// then "\r\n". The record, in the host's byte order:
//
//   sequence (4) | state (1) | 0 (1) | reason (2) | L1 (2) | path (L1)
//   | L2 (2) | specifier (L2)
//
// Paths and specifiers are byte strings without a terminating zero.
//
// The list is a file on disk, so its lines are read as outside input: every
// line must be Base64 from end to end, no longer than a record of two
// longest fields needs, and its record exactly as long as its length fields
// say, with no NUL byte in the path or the specifier. Anything else throws
// SefoStdException; a read error SefoIOException.
struct ZyrdrDelayedDeleteRecord {
    static constexpr size_t MAXIMUM_FIELD_LENGTH_ = 0xFFFF;
    static constexpr size_t MAXIMUM_RECORD_LENGTH_ = 12 + 2 * MAXIMUM_FIELD_LENGTH_;
    static constexpr size_t MAXIMUM_LINE_LENGTH_ = 4 * ((MAXIMUM_RECORD_LENGTH_ + 2) / 3);

    uint32_t sequence = 0;
    uint8_t state = 0;
    uint16_t reason = 0;
    std::string path;
    std::string specifier;

    bool operator==(const ZyrdrDelayedDeleteRecord&) const = default;

    // Writes the record's line. A path or specifier longer than
    // MAXIMUM_FIELD_LENGTH_ throws SefoIllegalArgumentException; a failed
    // write SefoIOException.
    void _export(FILE* stream) const;
    // The record of the next non-empty line (a line ends at CR or LF);
    // none at the end of the stream.
    static std::optional<ZyrdrDelayedDeleteRecord> createInstanceByImport(FILE* stream);

    // The line's text without its line end, and the record of one such text.
    std::string toLine() const;
    static ZyrdrDelayedDeleteRecord fromLine(const std::string& line);
};

}  // namespace _zyr::driver::transfer::responder
