// Linked into every test executable. Some tests ask the heap for SIZE_MAX
// bytes to see a failed allocation: under AddressSanitizer that must answer
// null as the plain heap does.
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
