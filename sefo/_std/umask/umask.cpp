// The process umask values. Written at start and at privilege separation,
// read by file creation on any thread; atomics keep those reads well defined.
#include "sefo/_std/umask/umask.h"

#include <atomic>
#include <cstdio>
#include <sys/stat.h>

namespace {
std::atomic<uint16_t> _UMASK{0};
std::atomic<bool> _SAVED{false};
std::atomic<uint16_t> _FUMASK{0};
std::atomic<uint16_t> _DUMASK{0};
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
