// Umask-aware file creation under the process's extra file and directory
// masks.
#include "sefo/_std/tfile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/_std/umask/umask.h"

namespace {

using sefo::_std::orEmpty;

const char* const TAG = "sefo/_std/umask";

// Open flags for a stdio mode text: the first of r, w and a chooses the
// kind, a "+" anywhere makes it read-write, so that "rb+" and "wb+" open
// for reading and writing as they do with fopen. -1 when the text names
// none of r, w and a.
int rwmodeToFlags(const char* mode) {
    _SEFOLogDebug(TAG, 0, __LINE__, "rwmode_to_flags %s ...", orEmpty(mode));
    int flags = -1;
    const char* kind = mode != nullptr ? strpbrk(mode, "rwa") : nullptr;
    if (kind != nullptr) {
        const bool update = strchr(mode, '+') != nullptr;
        switch (*kind) {
            case 'r':
                flags = update ? O_RDWR : O_RDONLY;
                break;
            case 'w':
                flags = (update ? O_RDWR : O_WRONLY) | O_CREAT | O_TRUNC;
                break;
            default:
                flags = (update ? O_RDWR : O_WRONLY) | O_APPEND | O_CREAT;
                break;
        }
    }
    if (flags == -1) {
        _SEFOLogDebug(TAG, 0, __LINE__, "rwmode_to_flags skipped [unknown_mode].");
        return -1;
    }
    _SEFOLogDebug(TAG, 0, __LINE__, "rwmode_to_flags done (%08o).", static_cast<unsigned>(flags));
    return flags;
}

}  // namespace

int Sefo_umask_scan(const char* text, mode_t* mask) {
    if (text == nullptr || mask == nullptr || text[0] < '0' || text[0] > '7') {
        return -1;
    }
    errno = 0;
    char* end = nullptr;
    unsigned long v = strtoul(text, &end, 8);
    if (errno == ERANGE || v > UINT_MAX) {
        return -1;
    }
    const unsigned value = static_cast<unsigned>(v);
    _SEFOLogDebug(TAG, 0, __LINE__, "validate_umask input %s", text);

    static const struct {
        const char* format;
        const char* label;
    } renderings[] = {{"%04o", "p04o"}, {"%03o", "p03o"}, {"%02o", "p02o"}, {"%01o", "p01o"}};
    for (const auto& r : renderings) {
        char buf[32];
        snprintf(buf, sizeof(buf), r.format, value);
        _SEFOLogDebug(TAG, 0, __LINE__, "validate_umask value for umask validation (%s): %s", r.label, buf);
        if (strcasecmp(buf, text) == 0) {
            *mask = static_cast<mode_t>(value);
            return 0;
        }
    }
    return -1;
}

int Sefo_umask_open(const char* path, int flags, mode_t mode) {
    _SEFOLogDebug(TAG, 0, __LINE__, "Sefo_umask_open %s %08o %08o ...", orEmpty(path), static_cast<unsigned>(flags),
                  static_cast<unsigned>(mode));
    const mode_t effective = mode & ~static_cast<mode_t>(Sefo_umask_get_extra_fumask());
    // Descriptors never leak into child processes.
    int fd = open(path, flags | O_CLOEXEC, effective);
    _SEFOLogDebug(TAG, 0, __LINE__, "Sefo_umask_open done (%d).", fd);
    return fd;
}

FILE* Sefo_umask_fopen(const char* path, const char* mode) {
    return Sefo_umask_fopen_oflags(path, mode, 0);
}

FILE* Sefo_umask_fopen_oflags(const char* path, const char* mode, int extra) {
    _SEFOLogDebug(TAG, 0, __LINE__, "Sefo_umask_fopen_oflags %s %s %08o ...", orEmpty(path), orEmpty(mode),
                  static_cast<unsigned>(extra));
    FILE* fp = nullptr;
    if (extra == 0 && Sefo_umask_get_extra_fumask() == 0) {
        // Opened close-on-exec ("e"), so that no child made meanwhile
        // inherits it and no second call is needed.
        std::string closing = mode != nullptr ? mode : "";
        if (closing.find('e') == std::string::npos) closing += 'e';
        fp = fopen(path, closing.c_str());
    } else {
        int fd = Sefo_umask_open_mode(path, mode, extra);
        if (fd >= 0) {
            fp = fdopen(fd, mode);
            if (fp == nullptr) {
                int saved = errno;
                close(fd);
                errno = saved;
            }
        }
    }
    _SEFOLogDebug(TAG, 0, __LINE__, "Sefo_umask_fopen_oflags done (%p).", static_cast<void*>(fp));
    return fp;
}

int Sefo_umask_open_mode(const char* path, const char* mode, int extra) {
    int flags = rwmodeToFlags(mode);
    if (flags == -1) {
        _SEFOLogDebug(TAG, 0, __LINE__, "Sefo_umask_open_mode skipped [invalid_rw_mode].");
        errno = EINVAL;
        return -1;
    }
    flags |= extra;
    _SEFOLogDebug(TAG, 0, __LINE__, "Sefo_umask_open_mode %08o.", static_cast<unsigned>(flags));
    return Sefo_umask_open(path, flags, 0666);
}

int Sefo_umask_mkdir(const char* path, mode_t mode) {
    return mkdir(path, mode & ~static_cast<mode_t>(Sefo_umask_get_extra_dumask()));
}

namespace sefo::_std {

FILE* tfopen(const char* path, const char* mode) {
    return Sefo_umask_fopen(path, mode);
}

}  // namespace sefo::_std
