#include "engine/transfer/responder/writer/ZyrdtrBackupStamp.h"

#include <cstdio>
#include <mutex>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrManager";

std::mutex lastLock;
// The second of the last stamp made in this process; 0 before the first.
time_t lastSecond = 0;
}  // namespace

std::string ZyrdtrBackupStamp::take() {
    time_t second = 0;
    {
        std::lock_guard<std::mutex> guard(lastLock);
        second = ::time(nullptr);
        if (second <= lastSecond) second = lastSecond + 1;
        lastSecond = second;
    }
    struct tm local {};
    if (::localtime_r(&second, &local) == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    std::string text = format(local);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "gen_backup_dir_suffix created %s", text.c_str());
    return text;
}

std::string ZyrdtrBackupStamp::format(const struct tm& local) {
    char text[64];
    std::snprintf(text, sizeof text, "%02u%02u%02u_%02u%02u%02u", static_cast<unsigned>(local.tm_year + 1900),
                  static_cast<unsigned>(local.tm_mon + 1), static_cast<unsigned>(local.tm_mday),
                  static_cast<unsigned>(local.tm_hour), static_cast<unsigned>(local.tm_min),
                  static_cast<unsigned>(local.tm_sec));
    return text;
}

namespace {
// Whether text from at to its end follows pattern: '9' stands for a digit,
// any other character for itself.
bool matches(const std::string& text, size_t at, const char* pattern) {
    for (; *pattern != '\0'; ++pattern, ++at) {
        if (at >= text.size()) return false;
        const char c = text[at];
        if (*pattern == '9' ? (c < '0' || c > '9') : c != *pattern) return false;
    }
    return at == text.size();
}

constexpr const char STAMP[] = "99999999_999999";
constexpr const char RENAMED_ASIDE[] = ".99999999_999999.999";
}  // namespace

bool ZyrdtrBackupStamp::isStamp(const std::string& name) {
    return matches(name, 0, STAMP);
}

bool ZyrdtrBackupStamp::isRenamedAside(const std::string& name) {
    constexpr size_t tail = sizeof RENAMED_ASIDE - 1;
    return name.size() > tail && matches(name, name.size() - tail, RENAMED_ASIDE);
}

}  // namespace _zyr::driver::transfer::responder
