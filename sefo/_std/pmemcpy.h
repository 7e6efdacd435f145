#pragma once
// Parallel memory copy: a process-wide pool of worker threads that splits
// large copies into pieces. Users call _mt_setup when they start, _mt_memcpy
// for each copy and _mt_teardown when they end; the pool lives from the first
// setup to the last teardown and keeps the settings of its first setup.
// Pooled copies are serialised by the pool's mutex; without a pool (or with a
// single worker and direct copying) a copy runs in the caller's thread.
#include <cstddef>
#include <cstdint>

extern "C" {

// The least piece handed to a worker; only the last piece may be shorter.
#define _MT_MIN_PIECE 16384

// One worker thread and the piece it is handed. Its fields are read and
// written under its mutex (started and ended excepted).
struct _MT_WORKER;

// threads: workers to start; waitType 1 polls, anything else waits on a
// condition in steps of expirationInNsec nanoseconds; directWhenSingle: with
// fewer than two workers copy without the pool. 0, or -1 when the pool could
// not be built (copies then stay plain).
int _mt_setup(int32_t threads, int32_t waitType, uint32_t expirationInNsec, int directWhenSingle);
// 0, or the error number of the pool mutex.
int _mt_teardown(void);
// target, or NULL when the copy failed.
void* _mt_memcpy(void* target, const void* source, size_t length);
// Body of a worker thread (its argument is the worker).
void* _mt_run(void* worker);
// Collects a worker's piece: its target once copied, or NULL.
void* __mt_memcpy_end(struct _MT_WORKER* worker);

// How _mt_memcpy splits length over workers: fills pieces (room for workers
// entries) and answers how many workers get one.
int32_t _mt_plan(size_t length, int32_t workers, size_t* pieces);

}  // extern "C"
