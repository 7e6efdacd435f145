#pragma once
// What several of the service's files share: the step of their waits and
// the filling of a text argument of an answer.
#include <chrono>
#include <cstdint>
#include <string>

#include "zyrtpipc/data/arg/arg.h"

namespace _zyr::_pi::terminal {

inline constexpr auto WAIT_STEP = std::chrono::milliseconds(16);

inline bool setText(ZYRTPIPC_DataArgNTS& field, const std::string& text) {
    return ZYRTPIPC_DataArgNTSSetValue(&field, text.c_str()) == 0;
}

}  // namespace _zyr::_pi::terminal
