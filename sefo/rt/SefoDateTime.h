#pragma once

#include <ctime>
#include <string>

namespace sefo::_rt {

// The system's one date-time text, in local time: year/month/day, a
// separator character, then hour:minute:second, each field after the year
// optionally padded to two digits.
class SefoDateTime {
public:
    virtual ~SefoDateTime();

    static std::string toDateTimeString(time_t time, char separator, bool pad);
    static std::string currentDateTimeAsString(char separator, bool pad);

protected:
    static std::string _toDateTimeString(const struct tm* tm, char separator, bool pad);
    static std::string _castDateTimeField(int value, int minimum, int maximum, bool pad);
};

}  // namespace sefo::_rt
