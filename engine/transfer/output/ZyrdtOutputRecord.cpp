/*
 * Makes a record either from a line or from values already at hand. Parsing checks the status, the
 * token count, the reason's placeholder, the source index and the path in turn, and the first
 * failure gives null, which ZyrdtOutputParser takes as a line to skip.
 */
#include "engine/transfer/output/ZyrdtOutputRecord.h"

#include "engine/runtime/string.h"
#include "engine/transfer/output/ZyrdtOutputLines.h"
#include "engine/transfer/output/ZyrdtOutputTokens.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::transfer {

std::unique_ptr<ZyrdtOutputRecord> ZyrdtOutputRecord::createInstance(std::string_view line, uint32_t numberOfSources) {
    return zyrdtAllocating(CLAZZ_, __LINE__, [&]() -> std::unique_ptr<ZyrdtOutputRecord> {
        const ZyrdtOutputTokens tokens = ZyrdtOutputTokens::split(line);
        if (tokens.empty()) return nullptr;
        // Copied because the comparison needs a terminated string, which a view into the line is
        // not.
        const std::string result(tokens[0]);
        const bool done =
            _zyr::_rt::tcscasecmp(result.c_str(), "OK") == 0 || _zyr::_rt::tcscasecmp(result.c_str(), "NG") == 0;
        const bool pending =
            _zyr::_rt::tcscasecmp(result.c_str(), "SW") == 0 || _zyr::_rt::tcscasecmp(result.c_str(), "ST") == 0;
        if (!done && !pending) return nullptr;
        // The path's first token is number 4 in "OK 0000 FT 0000001A a b" and number 5 in "OK 0000
        // FT 0000001A SRC1 a b".
        const size_t pathAt = numberOfSources >= 2 ? 5 : 4;
        if (tokens.size() < 4) return nullptr;
        if (pending && tokens[1] != "----") return nullptr;
        // Kept to 16 bits, so a longer field loses its upper digits: "12345" gives 0x2345.
        const uint16_t reason = done ? static_cast<uint16_t>(ZyrdtOutputTokens::hexadecimal(tokens[1])) : 0;
        uint32_t sourceIndex = 0;
        if (numberOfSources >= 2) {
            if (tokens.size() < 5) return nullptr;
            const std::optional<uint32_t> index = ZyrdtOutputTokens::sourceIndex(tokens[4]);
            if (!index) return nullptr;
            if (*index >= numberOfSources) {
                _SEFOLogInfo(CLAZZ_, 0, __LINE__, "Unexpected source index was found (numberOfSources=%u, index=%u).",
                             numberOfSources, *index);
                return nullptr;
            }
            sourceIndex = *index;
        }
        // Asks for one path token that is not blank. More tokens are fine, as a path may hold
        // blanks itself.
        if (tokens.size() < pathAt + 1) return nullptr;
        // The path is the rest of the line, blanks and all; the count of
        // omitted files is no record.
        const std::string_view path = tokens.restAfter(pathAt - 1);
        // Compared before unescaping, and for pending lines only: a finished file of this very
        // name still yields its record.
        if (pending && path == ZyrdtOutputLines::OMITTED_FILES_) return nullptr;
        // The kind word is taken unchecked; ZyrdtOutputRecordFinder picks out "FT" for itself.
        return std::unique_ptr<ZyrdtOutputRecord>(new ZyrdtOutputRecord(result, reason, std::string(tokens[2]),
                                                                        ZyrdtOutputTokens::hexadecimal(tokens[3]),
                                                                        sourceIndex, ZyrdtSafeName::unescape(path)));
    });
}

std::unique_ptr<ZyrdtOutputRecord> ZyrdtOutputRecord::createInstance(std::string result, uint16_t reason,
                                                                     std::string operationType, uint32_t sequence,
                                                                     uint32_t sourceIndex, std::string path) {
    return zyrdtAllocating(CLAZZ_, __LINE__, [&] {
        // Nothing is checked or unescaped here, so path has to be the plain name and not its
        // written form.
        return std::unique_ptr<ZyrdtOutputRecord>(new ZyrdtOutputRecord(
            std::move(result), reason, std::move(operationType), sequence, sourceIndex, std::move(path)));
    });
}

}  // namespace _zyr::driver::transfer
