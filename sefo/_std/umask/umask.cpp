// The process umask values. Written at start and at privilege separation,
// read by file creation on any thread; atomics keep those reads well defined.
#include "sefo/_std/umask/umask.h"

#include <atomic>
#include <sys/stat.h>

namespace {
std::atomic<uint16_t> _UMASK{0};
std::atomic<uint16_t> _FUMASK{0};
std::atomic<uint16_t> _DUMASK{0};
}  // namespace

extern "C" {

void Sefo_umask_save(void) {
    const mode_t current = ::umask(0);
    ::umask(current);
    _UMASK.store(static_cast<uint16_t>(current), std::memory_order_relaxed);
}

void Sefo_umask_save_given(uint16_t mask) {
    _UMASK.store(mask, std::memory_order_relaxed);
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
