#pragma once
// What the header and record parsers share: a line split at blanks (runs of
// blanks count as one), the "SRC<index>" keyword, and allocation failures
// turned into SefoStdException.
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <utility>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer {

class ZyrdtOutputTokens {
public:
    // A line holds at most this many tokens of a record or header.
    static constexpr size_t MAX_ = 7;

    // The first MAX_ tokens of the line; size() counts up to MAX_ + 1, so a
    // line with a token too many can be told.
    static ZyrdtOutputTokens split(std::string_view line);

    size_t size() const { return _count; }
    bool empty() const { return _count == 0; }
    std::string_view operator[](size_t i) const { return _tokens[i]; }
    // The line after token i (one of the first MAX_) and the one blank that
    // ends it, blanks and all: a path or a value is the rest of its line, as
    // the writer put it there. Empty when nothing follows.
    std::string_view restAfter(size_t i) const {
        const size_t at = static_cast<size_t>(_tokens[i].data() - _line.data()) + _tokens[i].size() + 1;
        return at < _line.size() ? _line.substr(at) : std::string_view();
    }
    // The decimal index after a leading "SRC" (these capitals); whatever
    // follows the digits is ignored. None without digits or when the index
    // does not fit 32 bits.
    static std::optional<uint32_t> sourceIndex(std::string_view token);
    // Up to eight hexadecimal digits, as _zyr::_rt::txtoi reads them; 0 when
    // the token holds no hexadecimal number.
    static uint32_t hexadecimal(std::string_view token);

private:
    std::string_view _line;
    std::array<std::string_view, MAX_> _tokens{};
    size_t _count = 0;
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
