#pragma once
// The bytes of a getter that follows the two-call size rule: a call without
// a buffer reports the size in SefoInsufficientBufferException, the second
// call fills a buffer of that size.
#include <cstddef>
#include <string>

#include "sefo/rt/SefoInsufficientBufferException.h"

namespace zyrptest {

template <class Get>
std::string twoCallBytes(Get get) {
    size_t required = 0;
    try {
        get(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        required = e.getRequired();
    }
    std::string out(required, '\0');
    out.resize(get(out.data(), out.size()));
    return out;
}

}  // namespace zyrptest
