/*
 * Replaces the global operator new, except under AddressSanitizer, with forms that go through
 * allocate, which counts the request and fails it when the calling thread's flag is set. The flag
 * serves one failure and is then cleared.
 */
#include "testsupport/StagedAllocationFailure.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define ZYR_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZYR_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

namespace {

// One flag a thread, so an allocation on another thread cannot use up the failure.
thread_local bool failNext = false;
std::atomic<long long> made{0};

}  // namespace

namespace zyrtest {

bool canStageAllocationFailure() {
#ifdef ZYR_UNDER_ADDRESS_SANITIZER
    return false;
#else
    return true;
#endif
}

void failNextAllocation() {
    failNext = canStageAllocationFailure();
}

bool takeBackAllocationFailure() {
    const bool pending = failNext;
    failNext = false;
    return pending;
}

long long allocationsMade() {
    return canStageAllocationFailure() ? made.load(std::memory_order_relaxed) : -1;
}

}  // namespace zyrtest

#ifndef ZYR_UNDER_ADDRESS_SANITIZER
namespace {

void* allocate(std::size_t n) noexcept {
    made.fetch_add(1, std::memory_order_relaxed);
    if (failNext) {
        failNext = false;
        return nullptr;
    }
    // malloc may answer null for 0 bytes, which operator new would take for a failure.
    return std::malloc(n != 0 ? n : 1);
}

}  // namespace

void* operator new(std::size_t n) {
    void* p = allocate(n);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
#endif
