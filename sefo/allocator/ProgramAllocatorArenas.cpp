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

// jemalloc reads its options from here before the first allocation. It
// makes four arenas a core by default, each with metadata of its own and
// keeping the pages its threads free for them alone, and every one is made
// at the start (below): on 15 cores 60 arenas held 10-12 MiB of metadata,
// and a 1 GiB upload's client peaked at 33 MiB where with eight it peaks at
// 28.5, its server at 34 where it peaks at 28. A side of a transfer keeps
// about eight threads busy at once (reading, chunking, sealing, sending;
// receiving, opening, digesting, writing); a local copy of 10,000 files
// takes no longer with eight arenas, and no more processor time. MALLOC_CONF
// still overrides this.
const char* malloc_conf = "narenas:8";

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
