#pragma once
// Thrown by the zlib inflater for input that is no valid compressed data.

#include "sefo/rt/SefoExceptionOn.h"  // Compressed input that is corrupt (zlib reported a data error).
#include <string>

#include "sefo/rt/SefoException.h"

namespace sefo {
namespace util {
namespace zip {

class SefoDataFormatException : public sefo::_rt::SefoExceptionOn<SefoDataFormatException, sefo::_rt::SefoException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::_rt::SefoDataFormatException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace zip
}  // namespace util
}  // namespace sefo
