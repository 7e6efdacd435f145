#pragma once

namespace zyrtest {

// Running out of memory, staged: a program that calls these replaces the
// global operator new with one that counts and fails on request (bad_alloc, or null
// for the nothrow form); release stays the C++ library's, which frees the
// malloc'ed blocks. Under AddressSanitizer the sanitizer owns the allocator
// and nothing can be staged.
bool canStageAllocationFailure();
// The next allocation of the calling thread fails.
void failNextAllocation();
// Whether the failure asked for is still to come (no allocation since);
// clears it.
bool takeBackAllocationFailure();
// The allocations through operator new that every thread of the program has
// made so far; -1 where nothing can be counted (under the sanitizer).
long long allocationsMade();

}  // namespace zyrtest
