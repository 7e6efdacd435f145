#pragma once
// The process-wide registry of watched descriptors (ordered by descriptor)
// and small descriptor helpers. The registry belongs to one thread.
extern "C" {

typedef void (*uxsel_callback_fn)(int fd, int event);

enum { SELECT_R = 1, SELECT_W = 2, SELECT_X = 4 };

void uxsel_init(void);
// Replaces any entry for fd; with rwx non-zero a new entry is added. fd must
// not be negative.
void uxsel_set(int fd, int rwx, uxsel_callback_fn callback);
void uxsel_del(int fd);
// Walk the entries in descriptor order; -1 after the last.
int first_fd(int* state, int* rwx);
int next_fd(int* state, int* rwx);
// Calls the entry's callback, if fd has an entry.
void select_result(int fd, int event);
int uxsel_input_add(int fd, int rwx);
void uxsel_input_remove(int id);

// Set or clear close-on-exec: 0, or -1 (with a line on standard error) when
// fcntl fails.
int cloexec(int fd);
int noncloexec(int fd);
// Set or clear non-blocking mode: 1 or 0 for whether it was on before, or -1
// (with a line on standard error) when fcntl fails.
int nonblock(int fd);
int no_nonblock(int fd);

}  // extern "C"
