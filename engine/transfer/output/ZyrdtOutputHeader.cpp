#include "engine/transfer/output/ZyrdtOutputHeader.h"

#include "engine/runtime/string.h"
#include "engine/transfer/output/ZyrdtOutputTokens.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::driver::transfer {

namespace {

bool equalsIgnoringCase(std::string_view token, std::string_view word) {
    return token.size() == word.size() && _zyr::_rt::_strncasecmp(token.data(), word.data(), word.size()) == 0;
}

bool beginsIgnoringCase(std::string_view token, std::string_view word) {
    return token.size() >= word.size() && _zyr::_rt::_strncasecmp(token.data(), word.data(), word.size()) == 0;
}

}  // namespace

std::unique_ptr<ZyrdtOutputHeader> ZyrdtOutputHeader::createInstance(std::string_view line, uint32_t numberOfSources) {
    return zyrdtAllocating(CLAZZ_, __LINE__, [&]() -> std::unique_ptr<ZyrdtOutputHeader> {
        const ZyrdtOutputTokens tokens = ZyrdtOutputTokens::split(line);
        if (tokens.empty()) return nullptr;
        const std::string_view keyword = tokens[0];
        int32_t type;
        if (equalsIgnoringCase(keyword, "DST")) {
            type = TYPE_DESTINATION_;
        } else if (equalsIgnoringCase(keyword, "TRANSFER")) {
            type = TYPE_TRANSFER_;
        } else if (beginsIgnoringCase(keyword, "SRC") || beginsIgnoringCase(keyword, "TRANSFER")) {
            type = TYPE_SOURCE_;
        } else {
            return nullptr;
        }
        uint32_t index = 0;
        if (type == TYPE_SOURCE_) {
            if (numberOfSources < 2) {
                if (keyword.size() != 3) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
            } else {
                const std::optional<uint32_t> parsed = ZyrdtOutputTokens::sourceIndex(keyword);
                if (!parsed) throw sefo::_rt::SefoStdException(CLAZZ_, __LINE__);
                index = *parsed;
            }
        }
        // The value is the rest of the line, as the writer put it after one
        // blank: blanks stay, and an empty value is one.
        const size_t valueAt = static_cast<size_t>(keyword.data() - line.data()) + keyword.size() + 1;
        if (valueAt > line.size()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
        return std::unique_ptr<ZyrdtOutputHeader>(
            new ZyrdtOutputHeader(type, index, ZyrdtSafeName::unescape(line.substr(valueAt)), std::string(line)));
    });
}

std::unique_ptr<ZyrdtOutputHeader> ZyrdtOutputHeader::createInstance(int32_t type, uint32_t index, std::string value) {
    if (type < TYPE_SOURCE_ || type > TYPE_TRANSFER_) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ_, __LINE__);
    }
    return zyrdtAllocating(CLAZZ_, __LINE__, [&] {
        return std::unique_ptr<ZyrdtOutputHeader>(new ZyrdtOutputHeader(type, index, std::move(value), {}));
    });
}

const char* ZyrdtOutputHeader::getTypeAsString() const {
    switch (_type) {
        case TYPE_SOURCE_:
            return "SRC";
        case TYPE_DESTINATION_:
            return "DST";
        default:
            return "TRANSFER";
    }
}

}  // namespace _zyr::driver::transfer
