/*
 * Reserves a file name made of prefix, local time to the millisecond, process id and suffix, by
 * creating a file exclusively. The directory is made first if it does not exist. An empty result
 * means that the name was already taken, so the caller may try again; other failures throw.
 */
#include "engine/runtime/ZyruUniqueFileGenerator.h"

#include <fcntl.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <memory>

#include "sefo/_std/portable.h"
#include "sefo/_std/tfile.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::util {

namespace {
const char* const CLAZZ = "_zyr::util::ZyruUniqueFileGenerator";
}

// Pads with zeros on the left and never shortens: 7 with width 2 gives "07".
std::string ZyruUniqueFileGenerator::_castPartOfTime(int64_t value, int width) {
    std::string text = std::to_string(value);
    if (width > 0 && text.size() < static_cast<size_t>(width)) {
        text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    }
    return text;
}

std::string ZyruUniqueFileGenerator::generate(const std::string& directory, const std::string& prefix,
                                              const std::string& suffix, const std::string& purpose, bool lock) {
    struct timeval now {};
    if (::gettimeofday(&now, nullptr) != 0) throw sefo::_rt::SefoStdException(CLAZZ, 70, errno);
    struct tm local {};
    const time_t seconds = now.tv_sec;
    const int rc = _localtime_s(&local, &seconds);
    if (rc != 0) throw sefo::_rt::SefoStdException(CLAZZ, 78, rc);

    std::string name = prefix;
    // tm_year counts from 1900 and tm_mon from 0. The fixed widths let names with the same prefix
    // sort by local time.
    name += _castPartOfTime(local.tm_year + 1900, 4);
    name += _castPartOfTime(local.tm_mon + 1, 2);
    name += _castPartOfTime(local.tm_mday, 2);
    name += '_';
    name += _castPartOfTime(local.tm_hour, 2);
    name += _castPartOfTime(local.tm_min, 2);
    name += _castPartOfTime(local.tm_sec, 2);
    name += '_';
    name += _castPartOfTime(now.tv_usec / 1000, 3);
    name += '.';
    // Keeps processes apart that ask within the same millisecond; calls inside one process can
    // still meet on the same name.
    name += std::to_string(static_cast<long long>(::getpid()));
    name += suffix;

    const std::string fileName = lock ? name + ".lock" : name;
    std::string path = fileName;
    if (!directory.empty()) {
        std::unique_ptr<_zyr::_rt::ZyrFile> dir(_zyr::_rt::ZyrFile::createInstance(directory));
        if (!dir->exists(false)) {
            // The new object is created from the old one's path before reset deletes the old one.
            if (dir->isRelative()) dir.reset(_zyr::_rt::ZyrFile::createInstance(dir->getAbsolutePath()));
            bool made = false;
            try {
                made = dir->mkdirs();
            } catch (const sefo::_rt::SefoException&) {
                // An exception and a false answer are treated alike, so both end in the
                // SefoIOException below, which names the directory.
                made = false;
            }
            if (!made) {
                throw sefo::io::SefoIOException(
                    CLAZZ, 116,
                    "Creating a parent directory for " + purpose + " was failed (dir=" + dir->getPath() + ").");
            }
        }
        std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(dir->getPath(), fileName));
        path = file->getPath();
    }

    // The exclusive creation is the reservation: no check before it, so two
    // callers racing for one name cannot both succeed.
    const int fd =
        Sefo_umask_open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, lock ? 0400 : 0640);
    if (fd < 0) {
        // Saved at once, since building the message may change errno.
        const int error = errno;
        if (error == EEXIST) return std::string();
        throw sefo::_rt::SefoStdException(
            CLAZZ, 151,
            "Locking a file for " + purpose + " was failed. " +
                "Neither creation of a file nor detection of a file already existing are detected (path=" + path + ").",
            error);
    }
    ::close(fd);
    // Neither the directory nor ".lock" is part of the answer. The created file stays behind as
    // the reservation, and with lock set the named file itself does not come from this call.
    return name;
}

}  // namespace _zyr::util
