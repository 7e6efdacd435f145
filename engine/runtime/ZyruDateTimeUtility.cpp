#include "engine/runtime/ZyruDateTimeUtility.h"

#include "sefo/rt/SefoDateTime.h"

namespace _zyr::util {

std::string ZyruDateTimeUtility::toDateTimeString(time_t time, char separator, bool pad) {
    return sefo::_rt::SefoDateTime::toDateTimeString(time, separator, pad);
}

std::string ZyruDateTimeUtility::currentDateTimeAsString(char separator, bool pad) {
    return sefo::_rt::SefoDateTime::currentDateTimeAsString(separator, pad);
}

}  // namespace _zyr::util
