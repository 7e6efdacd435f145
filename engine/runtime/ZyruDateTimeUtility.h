#pragma once

#include <ctime>
#include <string>

namespace _zyr::util {

// Date-time text "yyyy/mm/dd<sep>hh:mm:ss" of a given or the current local
// time, with one-digit fields zero-padded on request.
class ZyruDateTimeUtility {
public:
    static std::string toDateTimeString(time_t time, char separator, bool pad);
    static std::string currentDateTimeAsString(char separator, bool pad);
};

}  // namespace _zyr::util
