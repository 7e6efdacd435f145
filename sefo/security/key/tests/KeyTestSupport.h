#pragma once
// Helpers shared by the key tests: a key's encoded form and the message of
// the exception an operation raises.
#include <string>

#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoKey.h"

namespace keytest {

inline std::string encoded(const sefo::security::key::SefoKey& key) {
    std::string out;
    try {
        key.getEncoded(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        out.resize(e.getRequired());
    }
    out.resize(key.getEncoded(out.data(), out.size()));
    return out;
}

template <class F>
std::string messageOf(F f) {
    try {
        f();
    } catch (const sefo::_rt::SefoException& e) {
        return e.getMessage();
    }
    return "<no exception>";
}

}  // namespace keytest
