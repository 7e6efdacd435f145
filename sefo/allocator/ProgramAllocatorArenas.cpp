// Linked into each program that allocates through jemalloc (see
// zyr_program_allocator).
//
// jemalloc makes its arenas one by one, as new threads first allocate. An
// arena it cannot make, once the address space has run out, leaves that
// thread bound to none, and the thread's first allocation then faults inside
// the allocator where it should have failed as an allocation. Every arena is
// made at the start, while there is room, so that a thread started later
// only picks one of those there are.
#include <jemalloc/jemalloc.h>

namespace {

bool bindThreadArena(unsigned index) {
    return mallctl("thread.arena", nullptr, nullptr, &index, sizeof index) == 0;
}

struct ProgramAllocatorArenasMadeAtStart {
    ProgramAllocatorArenasMadeAtStart() {
        unsigned count = 0;
        size_t size = sizeof count;
        if (mallctl("opt.narenas", &count, &size, nullptr, 0) != 0) return;
        unsigned own = 0;
        size = sizeof own;
        if (mallctl("thread.arena", &own, &size, nullptr, 0) != 0) return;
        // Binding this thread to an arena makes it; the thread goes back to
        // its own after.
        for (unsigned index = 0; index < count; ++index) {
            if (!bindThreadArena(index)) break;
        }
        bindThreadArena(own);
    }
} programAllocatorArenasMadeAtStart;

}  // namespace
