#pragma once
// What the test program was built with, for tests whose subject the
// sanitizers change (their allocator, the cost of a wake-up).

namespace zyrtest {

// Whether this code was built with AddressSanitizer, whose instrumentation
// makes every wake-up of a waiting thread cost about twice as much and
// owns the allocator: a throwing new it cannot serve ends the program
// instead of throwing std::bad_alloc.
constexpr bool builtWithSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

}  // namespace zyrtest
