#pragma once
// What the header and record parsers share: a line split at blanks (runs of
// blanks count as one), the "SRC<index>" keyword, and allocation failures
// turned into SefoStdException.
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer {

class ZyrdtOutputTokens {
public:
    static std::vector<std::string_view> split(std::string_view line);
    // The decimal index after a leading "SRC" (these capitals); whatever
    // follows the digits is ignored. None without digits or when the index
    // does not fit 32 bits.
    static std::optional<uint32_t> sourceIndex(std::string_view token);
};

// Runs make, turning an allocation failure into SefoStdException of clazz.
template <class Make>
auto zyrdtAllocating(const char* clazz, int32_t line, Make&& make) {
    try {
        return std::forward<Make>(make)();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(clazz, line, e);
    }
}

}  // namespace _zyr::driver::transfer
