// The process umask values. Written at start and at privilege separation,
// read by file creation on any thread; atomics keep those reads well defined.
#include "sefo/_std/umask/umask.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace {
std::atomic<uint16_t> _UMASK{0};
std::atomic<bool> _SAVED{false};
std::atomic<uint16_t> _FUMASK{0};
std::atomic<uint16_t> _DUMASK{0};

const char* const DEFAULT_ACCESS_LIST = "system.posix_acl_default";

// The directory's default access list read into the size bytes at list; its
// length, or -1 with errno.
ssize_t readDefaultList(int directoryFd, unsigned char* list, size_t size) {
    const ssize_t length = ::fgetxattr(directoryFd, DEFAULT_ACCESS_LIST, list, size);
    if (length >= 0 || errno != EBADF) return length;
    // A descriptor opened only as a place (O_PATH) is read through its name
    // in /proc, which leads to the very directory.
    char path[32];
    std::snprintf(path, sizeof path, "/proc/self/fd/%d", directoryFd);
    return ::getxattr(path, DEFAULT_ACCESS_LIST, list, size);
}
}  // namespace

extern "C" {

void Sefo_umask_save(void) {
    const mode_t current = ::umask(0);
    ::umask(current);
    _UMASK.store(static_cast<uint16_t>(current), std::memory_order_relaxed);
    _SAVED.store(true, std::memory_order_release);
}

void Sefo_umask_save_given(uint16_t mask) {
    _UMASK.store(mask, std::memory_order_relaxed);
    _SAVED.store(true, std::memory_order_release);
}

bool Sefo_umask_process(uint16_t* mask) {
    if (_SAVED.load(std::memory_order_acquire)) {
        *mask = _UMASK.load(std::memory_order_relaxed);
        return true;
    }
    // Read, not set and restored, since other threads make files meanwhile;
    // once, since nothing but the saving above changes it under the engine.
    static const int read = [] {
        unsigned value = 0;
        FILE* status = std::fopen("/proc/self/status", "re");
        if (status == nullptr) return -1;
        char line[128];
        int found = -1;
        while (found < 0 && std::fgets(line, sizeof line, status) != nullptr) {
            if (std::sscanf(line, "Umask: %o", &value) == 1) found = static_cast<int>(value & 0777);
        }
        std::fclose(status);
        return found;
    }();
    if (read < 0) return false;
    *mask = static_cast<uint16_t>(read);
    return true;
}

bool Sefo_umask_of_directory(int directoryFd, uint16_t* mask) {
    // The kernel's form of an access list: a 4-byte version, then entries of
    // a 2-byte tag, 2-byte permissions and a 4-byte id, in host order.
    constexpr uint16_t OWNER = 0x01, GROUP = 0x04, MASK = 0x10, OTHER = 0x20;
    constexpr size_t HEADER = 4, ENTRY = 8, ROOM = HEADER + 64 * ENTRY;
    unsigned char room[ROOM];
    unsigned char* list = room;
    ssize_t length = readDefaultList(directoryFd, room, sizeof room);
    // A longer list (named users and groups) is read whole: passed over, the
    // umask alone widened what it keeps private. (It may grow between its
    // size and its read: a few tries.)
    std::unique_ptr<unsigned char[]> longer;
    for (int tries = 0; tries < 4 && length < 0 && errno == ERANGE; ++tries) {
        const ssize_t size = readDefaultList(directoryFd, nullptr, 0);
        if (size <= 0) break;
        longer.reset(new (std::nothrow) unsigned char[static_cast<size_t>(size)]);
        if (!longer) break;
        list = longer.get();
        length = readDefaultList(directoryFd, list, static_cast<size_t>(size));
    }
    if (length < static_cast<ssize_t>(HEADER + ENTRY)) return Sefo_umask_process(mask);
    int owner = -1, group = -1, masked = -1, other = -1;
    for (size_t at = HEADER; at + ENTRY <= static_cast<size_t>(length); at += ENTRY) {
        uint16_t tag = 0, permissions = 0;
        std::memcpy(&tag, list + at, sizeof tag);
        std::memcpy(&permissions, list + at + 2, sizeof permissions);
        permissions &= 07;
        if (tag == OWNER) owner = permissions;
        if (tag == GROUP) group = permissions;
        if (tag == MASK) masked = permissions;
        if (tag == OTHER) other = permissions;
    }
    if (owner < 0 || group < 0 || other < 0) return Sefo_umask_process(mask);
    const int allowed = (owner << 6) | ((masked >= 0 ? masked : group) << 3) | other;
    *mask = static_cast<uint16_t>(~allowed & 0777);
    return true;
}

uint16_t Sefo_umask_get(void) {
    return _UMASK.load(std::memory_order_relaxed);
}

int Sefo_umask_set_extras(uint16_t fileMask, uint16_t directoryMask) {
    _FUMASK.store(fileMask, std::memory_order_relaxed);
    _DUMASK.store(directoryMask, std::memory_order_relaxed);
    return 0;
}

void Sefo_umask_clear_extras(void) {
    _FUMASK.store(0, std::memory_order_relaxed);
    _DUMASK.store(0, std::memory_order_relaxed);
}

bool Sefo_umask_has_extras(void) {
    return Sefo_umask_has_extra_fumask() || Sefo_umask_has_extra_dumask();
}

bool Sefo_umask_has_extra_fumask(void) {
    return _FUMASK.load(std::memory_order_relaxed) != 0;
}

bool Sefo_umask_has_extra_dumask(void) {
    return _DUMASK.load(std::memory_order_relaxed) != 0;
}

uint16_t Sefo_umask_get_extra_fumask(void) {
    return _FUMASK.load(std::memory_order_relaxed);
}

uint16_t Sefo_umask_get_extra_dumask(void) {
    return _DUMASK.load(std::memory_order_relaxed);
}

}  // extern "C"
