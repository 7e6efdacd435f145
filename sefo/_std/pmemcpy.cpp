#include "sefo/_std/pmemcpy.h"

#include <pthread.h>
#include <sched.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "sefo/_std/log.h"

struct _MT_WORKER {
    pthread_t thread;
    pthread_mutex_t mutex;
    pthread_cond_t cond;
    std::atomic<uint8_t> started;
    uint8_t stop;
    std::atomic<uint8_t> ended;
    void* target;
    const void* source;
    size_t length;
    void* result;
    uint8_t pending;
    uint8_t done;
    uint8_t inUse;
    uint8_t polling;
    uint32_t expiration;
};

namespace {

struct _MT_MGT {
    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    int64_t users = 0;
    int32_t waitType = 0;
    uint32_t expiration = 0;
    uint8_t directWhenSingle = 0;
    // Read without the mutex to send plain copies past it; changed only under it.
    std::atomic<int32_t> count{0};
    _MT_WORKER** workers = nullptr;
    // Piece lengths of the copy in progress, one per worker.
    size_t* pieces = nullptr;
};

_MT_MGT g_pool;

void printError(unsigned int step, int error) {
    std::printf("error L%u : %u\n", step, static_cast<unsigned int>(error));
}

// Deadline of one timed wait: now plus the expiration, on the monotonic
// clock the conditions wait on.
timespec deadline(uint32_t expirationInNsec) {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    uint64_t ns = static_cast<uint64_t>(ts.tv_nsec) + expirationInNsec;
    ts.tv_sec += static_cast<time_t>(ns / 1000000000u);
    ts.tv_nsec = static_cast<long>(ns % 1000000000u);
    return ts;
}

void destroyWorker(_MT_WORKER* w) {
    pthread_cond_destroy(&w->cond);
    pthread_mutex_destroy(&w->mutex);
    delete w;
}

// Stops and releases the first n workers; false when a step failed (the
// rest are then left as they are).
bool stopWorkers(_MT_WORKER** workers, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        _MT_WORKER* w = workers[i];
        if (pthread_mutex_lock(&w->mutex) != 0) return false;
        w->stop = 1;
        pthread_cond_signal(&w->cond);
        if (pthread_mutex_unlock(&w->mutex) != 0) return false;
        if (pthread_join(w->thread, nullptr) != 0) return false;
        destroyWorker(w);
        workers[i] = nullptr;
    }
    return true;
}

_MT_WORKER* makeWorker(int32_t waitType, uint32_t expiration) {
    _MT_WORKER* w = new (std::nothrow) _MT_WORKER();
    if (!w) return nullptr;
    pthread_condattr_t attr;
    bool condOk = false;
    if (pthread_condattr_init(&attr) == 0) {
        condOk = pthread_condattr_setclock(&attr, CLOCK_MONOTONIC) == 0 && pthread_cond_init(&w->cond, &attr) == 0;
        pthread_condattr_destroy(&attr);
    }
    if (!condOk) {
        delete w;
        return nullptr;
    }
    if (pthread_mutex_init(&w->mutex, nullptr) != 0) {
        pthread_cond_destroy(&w->cond);
        delete w;
        return nullptr;
    }
    w->polling = waitType == 1 ? 1 : 0;
    w->expiration = expiration;
    if (pthread_create(&w->thread, nullptr, _mt_run, w) != 0) {
        destroyWorker(w);
        return nullptr;
    }
    w->started.wait(0);
    return w;
}

// 1 when the worker's piece is collected (result set, NULL on failure), 0
// while a polled piece is still being copied, -1 when the worker could not
// be asked.
int collect(_MT_WORKER* w, void** result) {
    struct timeval sw;
    Sefo_sw_start_(&sw);
    *result = nullptr;
    int e = pthread_mutex_lock(&w->mutex);
    if (e != 0) {
        printError(218, e);
        return -1;
    }
    Sefo_sw_split_(&sw, 3);
    int status = 1;
    if (w->polling) {
        if (w->done) {
            w->inUse = 0;
            *result = w->result;
        } else if (w->ended.load()) {
            status = -1;  // the worker ended on an error: the piece never comes
        } else {
            status = 0;
        }
    } else {
        while (!w->done) {
            if (w->ended.load()) {
                pthread_mutex_unlock(&w->mutex);
                return -1;
            }
            timespec ts = deadline(w->expiration);
            Sefo_sw_split_(&sw, 6);
            e = pthread_cond_timedwait(&w->cond, &w->mutex, &ts);
            Sefo_sw_split_(&sw, 7);
            if (e != 0 && e != ETIMEDOUT) {
                printError(238, e);
                pthread_mutex_unlock(&w->mutex);
                return -1;
            }
        }
        w->inUse = 0;
        *result = w->result;
    }
    Sefo_sw_split_(&sw, 4);
    e = pthread_mutex_unlock(&w->mutex);
    if (e != 0) {
        printError(253, e);
        *result = nullptr;
        return -1;
    }
    Sefo_sw_split_(&sw, 5);
    return status;
}

// Collects the first n workers' pieces; false when one failed. Every
// handed-out piece is waited for, so no worker still writes into the target
// once the copy returns.
bool collectAll(_MT_WORKER** workers, int32_t n) {
    bool ok = true;
    if (n > 0 && workers[0]->polling) {
        int32_t left = n;
        while (left > 0) {
            for (int32_t i = 0; i < n; ++i) {
                _MT_WORKER* w = workers[i];
                if (!w->inUse) continue;
                void* result;
                int st = collect(w, &result);
                if (st == 0) continue;
                if (st < 0) w->inUse = 0;  // not answering: give up on its piece
                if (!result) ok = false;
                --left;
            }
        }
    } else {
        for (int32_t i = 0; i < n; ++i) {
            void* result;
            if (collect(workers[i], &result) < 0 || !result) ok = false;
        }
    }
    return ok;
}

}  // namespace

extern "C" {

int32_t _mt_plan(size_t length, int32_t workers, size_t* pieces) {
    if (workers <= 0 || length == 0) return 0;
    const size_t n = static_cast<size_t>(workers);
    const size_t share = length / n;
    const size_t remainder = length % n;
    if (share >= _MT_MIN_PIECE) {
        for (size_t i = 0; i < n; ++i) pieces[i] = share + (i < remainder ? 1 : 0);
        return workers;
    }
    int32_t used = 0;
    for (size_t done = 0; done < length; done += _MT_MIN_PIECE)
        pieces[used++] = length - done < _MT_MIN_PIECE ? length - done : _MT_MIN_PIECE;
    return used;
}

int _mt_setup(int32_t threads, int32_t waitType, uint32_t expirationInNsec, int directWhenSingle) {
    if (pthread_mutex_lock(&g_pool.mutex) != 0) return -1;
    int rc = 0;
    if (g_pool.users == 0 && threads > 0) {
        _MT_WORKER** workers = new (std::nothrow) _MT_WORKER*[static_cast<size_t>(threads)]();
        size_t* pieces = new (std::nothrow) size_t[static_cast<size_t>(threads)]();
        int32_t made = 0;
        if (workers && pieces) {
            while (made < threads) {
                _MT_WORKER* w = makeWorker(waitType, expirationInNsec);
                if (!w) break;
                workers[made++] = w;
            }
        }
        if (workers && pieces && made == threads) {
            g_pool.pieces = pieces;
            g_pool.waitType = waitType;
            g_pool.expiration = expirationInNsec;
            g_pool.directWhenSingle = directWhenSingle ? 1 : 0;
            g_pool.workers = workers;
            g_pool.count.store(threads);
        } else {
            // A partial pool is no pool: stop what was started, copies stay plain.
            if (workers && stopWorkers(workers, made)) delete[] workers;
            delete[] pieces;
            rc = -1;
        }
    }
    ++g_pool.users;
    pthread_mutex_unlock(&g_pool.mutex);
    return rc;
}

int _mt_teardown(void) {
    int e = pthread_mutex_lock(&g_pool.mutex);
    if (e != 0) return e;
    if (g_pool.users > 0 && --g_pool.users == 0 && g_pool.workers) {
        const int32_t n = g_pool.count.load();
        g_pool.count.store(0);
        if (stopWorkers(g_pool.workers, n)) delete[] g_pool.workers;
        g_pool.workers = nullptr;
        delete[] g_pool.pieces;
        g_pool.pieces = nullptr;
    }
    pthread_mutex_unlock(&g_pool.mutex);
    return 0;
}

void* _mt_memcpy(void* target, const void* source, size_t length) {
    if (length > 0 && (!target || !source)) return nullptr;
    int32_t n = g_pool.count.load();
    if (n == 0 || (n < 2 && g_pool.directWhenSingle)) {
        if (length > 0) std::memcpy(target, source, length);
        return target;
    }
    if (pthread_mutex_lock(&g_pool.mutex) != 0) return nullptr;
    n = g_pool.count.load();
    if (n == 0) {
        // The last teardown came first.
        pthread_mutex_unlock(&g_pool.mutex);
        if (length > 0) std::memcpy(target, source, length);
        return target;
    }
    struct timeval sw;
    Sefo_sw_start_(&sw);
    size_t* pieces = g_pool.pieces;
    const int32_t used = _mt_plan(length, n, pieces);
    Sefo_sw_split_(&sw, 0);

    _MT_WORKER** workers = g_pool.workers;
    bool ok = true;
    int32_t dispatched = 0;
    size_t offset = 0;
    for (; dispatched < used; ++dispatched) {
        _MT_WORKER* w = workers[dispatched];
        w->inUse = 1;
        int e = pthread_mutex_lock(&w->mutex);
        if (e != 0) {
            printError(178, e);
            w->inUse = 0;
            ok = false;
            break;
        }
        w->pending = 1;
        w->done = 0;
        w->result = nullptr;
        w->target = static_cast<char*>(target) + offset;
        w->source = static_cast<const char*>(source) + offset;
        w->length = pieces[dispatched];
        offset += pieces[dispatched];
        e = pthread_cond_signal(&w->cond);
        if (e != 0) printError(191, e);
        int u = pthread_mutex_unlock(&w->mutex);
        if (u != 0) printError(197, u);
        if (e != 0 || u != 0) {
            ok = false;
            ++dispatched;  // handed over: it is collected below
            break;
        }
    }
    Sefo_sw_split_(&sw, 1);
    if (!collectAll(workers, dispatched)) ok = false;
    Sefo_sw_split_(&sw, 2);
    if (pthread_mutex_unlock(&g_pool.mutex) != 0) ok = false;
    return ok ? target : nullptr;
}

void* _mt_run(void* arg) {
    _MT_WORKER* w = static_cast<_MT_WORKER*>(arg);
    w->started.store(1);
    w->started.notify_all();
    int e = pthread_mutex_lock(&w->mutex);
    if (e != 0) {
        printError(96, e);
        w->ended.store(1);
        return nullptr;
    }
    w->target = nullptr;
    w->source = nullptr;
    w->length = 0;
    while (!w->stop) {
        if (!w->pending) {
            if (w->polling) {
                e = pthread_mutex_unlock(&w->mutex);
                if (e != 0) {
                    printError(110, e);
                    w->ended.store(1);
                    return nullptr;
                }
                // Let a dispatcher or collector waiting for the mutex in.
                sched_yield();
                e = pthread_mutex_lock(&w->mutex);
                if (e != 0) {
                    printError(117, e);
                    w->ended.store(1);
                    return nullptr;
                }
            } else {
                timespec ts = deadline(w->expiration);
                e = pthread_cond_timedwait(&w->cond, &w->mutex, &ts);
                if (e != 0 && e != ETIMEDOUT) {
                    printError(128, e);
                    break;
                }
                e = pthread_cond_signal(&w->cond);
                if (e != 0) {
                    printError(135, e);
                    break;
                }
            }
            continue;
        }
        struct timeval sw;
        Sefo_sw_start_(&sw);
        std::memcpy(w->target, w->source, w->length);
        Sefo_sw_split_(&sw, 14);
        w->result = w->target;
        w->pending = 0;
        w->done = 1;
        if (!w->polling) {
            e = pthread_cond_signal(&w->cond);
            if (e != 0) {
                printError(156, e);
                break;
            }
        }
    }
    e = pthread_mutex_unlock(&w->mutex);
    if (e != 0) printError(164, e);
    w->ended.store(1);
    return nullptr;
}

void* __mt_memcpy_end(struct _MT_WORKER* worker) {
    if (!worker) return nullptr;
    void* result;
    collect(worker, &result);
    return result;
}

}  // extern "C"
