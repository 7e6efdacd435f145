/*
 * Turns a record into one line of Base64 text and back, and moves such lines through a stdio
 * stream. Writing runs from _export through toLine, which packs the fields into a byte string.
 * Reading runs from createInstanceByImport through readLine to fromLine, which checks each length
 * before it relies on it. The calls share no state but the stream and its position, so records
 * come back in the order they were written.
 */
#include "engine/transfer/responder/mirroring/ZyrdrDelayedDeleteRecord.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "engine/transfer/files/ZyrdtSafeName.h"
#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer::responder {

using sefo::_rt::SefoStdException;

namespace {
constexpr const char* kClazz = "_zyr::driver::transfer::responder::ZyrdrDelayedDeleteRecord";
constexpr int kStandardAlphabet = 0;
// Where the path begins: 4 + 1 + 1 + 2 + 2 bytes. The 12 used below adds the two bytes of the
// specifier's length, which stand after the path.
constexpr size_t kHeadLength = 10;

// Copies bytes instead of casting the pointer, because a field can lie at an odd offset: after a
// path of 3 bytes the specifier's length stands at 13. The caller must have made the record long
// enough.
template <typename T>
void put(std::string& record, size_t offset, T value) {
    std::memcpy(record.data() + offset, &value, sizeof value);
}

// The counterpart of put. It checks no bounds, so the caller has to know that the whole value lies
// within the record.
template <typename T>
T take(const std::string& record, size_t offset) {
    T value;
    std::memcpy(&value, record.data() + offset, sizeof value);
    return value;
}

// The caller passes its own __LINE__, so the exception points at the check that failed and not at
// this helper.
[[noreturn]] void malformed(int32_t line, const char* what) {
    throw SefoStdException(kClazz, line, std::string("A line of the delayed-deletion list ") + what + ".");
}

// One line without its end into the text; false at the end of the stream
// with nothing read. Empty lines are skipped.
bool readLine(FILE* stream, std::string& line) {
    line.clear();
    for (;;) {
        // Takes no lock for each byte, which relies on one thread at a time using the stream.
        const int c = getc_unlocked(stream);
        if (c == EOF) {
            // EOF stands for the end as well as for a read error. On an error, the part of a line
            // read so far is dropped.
            if (std::ferror(stream)) {
                throw sefo::io::SefoIOException(kClazz, __LINE__, "The delayed-deletion list could not be read.",
                                                errno);
            }
            // A last line that lacks its line end still counts as a line.
            return !line.empty();
        }
        if (c == '\r' || c == '\n') {
            // In "\r\n" the CR ends the line, and the LF left behind is skipped here by the next
            // call.
            if (line.empty()) continue;
            return true;
        }
        // Keeps a file without line ends from filling the memory. The limit comes to 4 * 43694 =
        // 174776 characters: a line of just that length passes, one more character throws.
        if (line.size() == ZyrdrDelayedDeleteRecord::MAXIMUM_LINE_LENGTH_) {
            malformed(__LINE__, "is longer than any record needs");
        }
        line.push_back(static_cast<char>(c));
    }
}
}  // namespace

std::string ZyrdrDelayedDeleteRecord::toLine() const {
    // The lengths are stored in 16 bits: without this check a path of 65536 bytes would be written
    // with length 0.
    if (path.size() > MAXIMUM_FIELD_LENGTH_ || specifier.size() > MAXIMUM_FIELD_LENGTH_) {
        throw sefo::_rt::SefoIllegalArgumentException(
            kClazz, __LINE__, "A path or specifier longer than 65535 bytes cannot be kept for deletion in delay.");
    }
    try {
        // The zero fill also sets byte 5, which no put below writes, so equal records give equal
        // lines.
        std::string record(12 + path.size() + specifier.size(), '\0');
        put<uint32_t>(record, 0, sequence);
        put<uint8_t>(record, 4, state);
        put<uint16_t>(record, 6, reason);
        put<uint16_t>(record, 8, static_cast<uint16_t>(path.size()));
        path.copy(record.data() + kHeadLength, path.size());
        put<uint16_t>(record, kHeadLength + path.size(), static_cast<uint16_t>(specifier.size()));
        specifier.copy(record.data() + 12 + path.size(), specifier.size());

        const auto* bytes = reinterpret_cast<const unsigned char*>(record.data());
        size_t length = 0;
        // Without an output buffer the call only reports the size, and 1 is the result expected
        // for that; the real encoding below must give 0. A record of 16 bytes needs 24 characters.
        if (Sefo_base64_encode(bytes, record.size(), nullptr, &length, kStandardAlphabet) != 1) {
            throw SefoStdException(kClazz, __LINE__);
        }
        std::string line(length, '\0');
        if (Sefo_base64_encode(bytes, record.size(), line.data(), &length, kStandardAlphabet) != 0 ||
            length != line.size()) {
            throw SefoStdException(kClazz, __LINE__);
        }
        _SEFOLogDebug(kClazz, 0, __LINE__, "export base64_out : %d, path=%d, spec=%d", static_cast<int>(length),
                      static_cast<int>(path.size()), static_cast<int>(specifier.size()));
        return line;
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

ZyrdrDelayedDeleteRecord ZyrdrDelayedDeleteRecord::fromLine(const std::string& line) {
    size_t count = 0;
    if (Sefo_base64_estimate_decode_input(line.data(), line.size(), kStandardAlphabet, &count) != 0) {
        throw SefoStdException(kClazz, __LINE__);
    }
    _SEFOLogDebug(kClazz, 0, __LINE__, "create_inst_by_import base64_in %d", static_cast<int>(count));
    // The count must cover the whole line, so that a line with foreign text in it is refused and
    // not decoded in part.
    if (count != line.size()) malformed(__LINE__, "holds a character outside Base64");
    try {
        size_t length = 0;
        if (Sefo_base64_decode(line.data(), line.size(), nullptr, &length, kStandardAlphabet) != 1) {
            malformed(__LINE__, "is not Base64");
        }
        std::string record(length, '\0');
        if (Sefo_base64_decode(line.data(), line.size(), reinterpret_cast<unsigned char*>(record.data()), &length,
                               kStandardAlphabet) != 0 ||
            length != record.size()) {
            malformed(__LINE__, "is not Base64");
        }
        // Twelve bytes are a record with two empty names. From here on the head can be read, and
        // size() - 12 cannot wrap around.
        if (record.size() < 12) malformed(__LINE__, "holds a record shorter than its head");
        const size_t pathLength = take<uint16_t>(record, 8);
        // Leaves room for the specifier's length behind the path. In a record of 20 bytes a path
        // of 9 is refused; one of 8 puts that length at bytes 18 and 19.
        if (record.size() - 12 < pathLength) malformed(__LINE__, "holds a path beyond its record");
        const size_t specifierLength = take<uint16_t>(record, kHeadLength + pathLength);
        // The lengths must match exactly, so bytes left over at the end are refused too.
        if (record.size() - 12 - pathLength != specifierLength) {
            malformed(__LINE__, "holds a record of another length than its fields");
        }
        ZyrdrDelayedDeleteRecord result;
        result.sequence = take<uint32_t>(record, 0);
        result.state = take<uint8_t>(record, 4);
        result.reason = take<uint16_t>(record, 6);
        result.path.assign(record, kHeadLength, pathLength);
        result.specifier.assign(record, 12 + pathLength, specifierLength);
        // A NUL would cut the name short wherever it is passed on as a C string, which would then
        // name another file.
        if (result.path.find('\0') != std::string::npos || result.specifier.find('\0') != std::string::npos) {
            malformed(__LINE__, "holds a NUL byte in a name");
        }
        return result;
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
}

void ZyrdrDelayedDeleteRecord::_export(FILE* stream) const {
    _SEFOLogDebug(kClazz, 0, __LINE__, "export seq=%u, %s(%s)", sequence, ZyrdtSafeName::escape(specifier).c_str(),
                  ZyrdtSafeName::escape(path).c_str());
    const std::string line = toLine();
    // A full count means only that stdio took the bytes; buffered ones can still fail when the
    // stream is flushed.
    if (std::fwrite(line.data(), 1, line.size(), stream) != line.size() || std::fwrite("\r\n", 1, 2, stream) != 2) {
        throw sefo::io::SefoIOException(kClazz, __LINE__, "The delayed-deletion list could not be written.", errno);
    }
}

std::optional<ZyrdrDelayedDeleteRecord> ZyrdrDelayedDeleteRecord::createInstanceByImport(FILE* stream) {
    std::string line;
    try {
        // No record means the end of the list and nothing else: a damaged line throws from
        // fromLine, so a caller cannot mistake it for the end.
        if (!readLine(stream, line)) {
            _SEFOLogDebug(kClazz, 0, __LINE__, "create_inst_by_import skipped [line_empty, maybe_eof].");
            return std::nullopt;
        }
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, __LINE__, e);
    }
    ZyrdrDelayedDeleteRecord record = fromLine(line);
    _SEFOLogDebug(kClazz, 0, __LINE__, "create_inst_by_import done seq=%u, %s(%s)", record.sequence,
                  ZyrdtSafeName::escape(record.specifier).c_str(), ZyrdtSafeName::escape(record.path).c_str());
    return record;
}

}  // namespace _zyr::driver::transfer::responder
