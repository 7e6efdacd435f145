#include "sefo/rt/SefoDateTime.h"

#include <cstdint>

#include "sefo/_std/portable.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::_rt {

namespace {
constexpr const char* CLAZZ = "sefo::_rt::SefoDateTime";
}

SefoDateTime::~SefoDateTime() = default;

std::string SefoDateTime::toDateTimeString(time_t time, char separator, bool pad) {
    struct tm tm = {};
    const int rc = _localtime_s(&tm, &time);
    if (rc != 0) {
        throw SefoStdException(CLAZZ, __LINE__, rc);
    }
    return _toDateTimeString(&tm, separator, pad);
}

std::string SefoDateTime::currentDateTimeAsString(char separator, bool pad) {
    struct tm tm = {};
    const int rc = _tm_current(&tm);
    if (rc != 0) {
        throw SefoStdException(CLAZZ, __LINE__, rc);
    }
    return _toDateTimeString(&tm, separator, pad);
}

std::string SefoDateTime::_toDateTimeString(const struct tm* tm, char separator, bool pad) {
    if (tm == nullptr) {
        throw SefoNullPointerException(CLAZZ, __LINE__);
    }
    // Widened so that a year near the int limit cannot overflow.
    std::string text = std::to_string(static_cast<int64_t>(tm->tm_year) + 1900);
    text.push_back('/');
    text.append(_castDateTimeField(tm->tm_mon + 1, 1, 12, pad));
    text.push_back('/');
    text.append(_castDateTimeField(tm->tm_mday, 1, 31, pad));
    text.push_back(separator);
    text.append(_castDateTimeField(tm->tm_hour, 0, 23, pad));
    text.push_back(':');
    text.append(_castDateTimeField(tm->tm_min, 0, 59, pad));
    text.push_back(':');
    text.append(_castDateTimeField(tm->tm_sec, 0, 60, pad));
    return text;
}

std::string SefoDateTime::_castDateTimeField(int value, int minimum, int maximum, bool pad) {
    if (value < minimum || value > maximum) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    if (value == 60) {
        // A leap second is shown as the last ordinary second.
        value = 59;
    }
    if (pad && value <= 9) {
        return std::string(1, '0') + static_cast<char>('0' + value);
    }
    return std::to_string(value);
}

}  // namespace sefo::_rt
