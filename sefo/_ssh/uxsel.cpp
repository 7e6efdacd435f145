/*
 * Keeps one entry per descriptor in a sorted tree234 and passes events to the entry's callback.
 * uxsel_set replaces entries, the first_fd and next_fd pair walks them by index, and select_result
 * looks one up and calls it. The tree does not own its elements, so uxsel_del frees them. The flag
 * helpers at the end do not touch the registry.
 */
#include "sefo/_ssh/uxsel.h"

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>

#include "sefo/_ssh/memory.h"
#include "sefo/_ssh/tree234.h"

namespace {

struct fd_entry {
    int fd;
    int rwx;
    uxsel_callback_fn callback;
    int id;
};

tree234* fds = nullptr;

int compareEntries(void* a, void* b) {
    const int fa = static_cast<fd_entry*>(a)->fd;
    const int fb = static_cast<fd_entry*>(b)->fd;
    return fa < fb ? -1 : (fa > fb ? 1 : 0);
}

// The search hands over the key first, here a plain int, so a lookup needs no dummy entry.
int compareKey(void* key, void* elem) {
    const int fa = *static_cast<int*>(key);
    const int fb = static_cast<fd_entry*>(elem)->fd;
    return fa < fb ? -1 : (fa > fb ? 1 : 0);
}

fd_entry* findEntry(int fd) {
    return fds == nullptr ? nullptr : static_cast<fd_entry*>(find234(fds, &fd, compareKey));
}

int reportFcntl(int fd, const char* what) {
    std::fprintf(stderr, "%d: fcntl(%s): %s\n", fd, what, std::strerror(errno));
    return -1;
}

int setFdFlag(int fd, bool on) {
    const int flags = fcntl(fd, F_GETFD);
    if (flags < 0) {
        return reportFcntl(fd, "F_GETFD");
    }
    const int wanted = on ? (flags | FD_CLOEXEC) : (flags & ~FD_CLOEXEC);
    if (fcntl(fd, F_SETFD, wanted) < 0) {
        return reportFcntl(fd, "F_SETFD");
    }
    return 0;
}

// Answers the mode from before the change, so a caller can restore it. The flag belongs to the
// open file description and so also affects duplicates of fd.
int setFlFlag(int fd, bool on) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0) {
        return reportFcntl(fd, "F_GETFL");
    }
    const int wanted = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (fcntl(fd, F_SETFL, wanted) < 0) {
        return reportFcntl(fd, "F_SETFL");
    }
    return (flags & O_NONBLOCK) != 0 ? 1 : 0;
}

}  // namespace

extern "C" {

void uxsel_init(void) {
    if (fds == nullptr) {
        fds = newtree234(compareEntries);
    }
}

void uxsel_set(int fd, int rwx, uxsel_callback_fn callback) {
    assert(fd >= 0);
    if (fd < 0) {
        std::abort();
    }
    uxsel_init();
    // The old entry must go first: add234 would find it equal and insert nothing. With rwx 0 the
    // call only deletes.
    uxsel_del(fd);
    if (rwx != 0) {
        fd_entry* e = static_cast<fd_entry*>(safemalloc(1, sizeof(fd_entry), 0));
        e->fd = fd;
        e->rwx = rwx;
        e->callback = callback;
        e->id = uxsel_input_add(fd, rwx);
        add234(fds, e);
    }
}

void uxsel_del(int fd) {
    fd_entry* e = findEntry(fd);
    if (e != nullptr) {
        uxsel_input_remove(e->id);
        // The tree compares through e->fd, so the entry is freed only after it has left the tree.
        del234(fds, e);
        safefree(e);
    }
}

int first_fd(int* state, int* rwx) {
    *state = 0;
    return next_fd(state, rwx);
}

int next_fd(int* state, int* rwx) {
    // state is the index of the next entry. With 3, 5, 7 registered, deleting 3 after it was
    // returned moves 5 to index 0, and the walk goes on with 7.
    fd_entry* e = fds == nullptr ? nullptr : static_cast<fd_entry*>(index234(fds, (*state)++));
    if (e == nullptr) {
        return -1;
    }
    *rwx = e->rwx;
    return e->fd;
}

void select_result(int fd, int event) {
    fd_entry* e = findEntry(fd);
    if (e != nullptr && e->callback != nullptr) {
        // Nothing reads e after the call, so a callback may delete its own entry.
        e->callback(fd, event);
    }
}

int uxsel_input_add(int, int) {
    return 0;
}

void uxsel_input_remove(int) {}

int cloexec(int fd) {
    return setFdFlag(fd, true);
}

int noncloexec(int fd) {
    return setFdFlag(fd, false);
}

int nonblock(int fd) {
    return setFlFlag(fd, true);
}

int no_nonblock(int fd) {
    return setFlFlag(fd, false);
}

}  // extern "C"
