#include "engine/operations/VuriFileOperationLog.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>

namespace _zyr::driver {

bool VuriFileOperationLog::stamp(std::string& text) {
    timeval now{};
    struct tm local {};
    if (::gettimeofday(&now, nullptr) != 0 || ::localtime_r(&now.tv_sec, &local) == nullptr) return false;
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d.%06llu", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  static_cast<unsigned long long>(now.tv_usec));
    text = stamp;
    return true;
}

}  // namespace _zyr::driver
