#include "sefo/_std/heldlines.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

#include "sefo/_std/fileappender.h"

namespace sefo::_std {

namespace {

struct HeldLineWriter {
    std::mutex lock;
    std::condition_variable wake;     // the writer: a line is due sooner
    std::condition_variable running;  // the writer's thread has begun
    int64_t next = INT64_MAX;         // when the earliest held line is due
    enum { kIdle, kStarting, kRunning, kFailed } state = kIdle;
};

// Never destroyed: the writer thread waits on it until the process ends. A
// forked child, which has no writer thread, makes a writer of its own.
std::atomic<HeldLineWriter*> heldLineWriter{new HeldLineWriter};
std::atomic<int32_t> heldLineProcess{static_cast<int32_t>(::getpid())};
std::once_flag heldLineHooks;

void writeEveryHeldLine() {
    SefoFileAppenderRegistryWriteHeld(&_FA_REG, INT64_MAX);
}

// Around a fork the registry stays locked, so that the child finds it
// whole and unowned by a thread it does not have, and so does the writer,
// once its thread has begun: a thread that is still being set up may hold
// locks of the runtime (the allocator's, under the sanitizers) that the
// child, which does not have that thread, would wait for forever.
void beforeFork() {
    writeEveryHeldLine();
    pthread_mutex_lock(&_FA_REG.mutex);
    HeldLineWriter* w = heldLineWriter.load(std::memory_order_acquire);
    std::unique_lock<std::mutex> guard(w->lock);
    w->running.wait(guard, [w] { return w->state != HeldLineWriter::kStarting; });
    guard.release();
}

void afterForkInParent() {
    heldLineWriter.load(std::memory_order_acquire)->lock.unlock();
    pthread_mutex_unlock(&_FA_REG.mutex);
}

// The parent's writer, still locked, stays behind unused.
void afterForkInChild() {
    heldLineProcess.store(static_cast<int32_t>(::getpid()), std::memory_order_relaxed);
    heldLineWriter.store(new HeldLineWriter, std::memory_order_release);
    pthread_mutex_unlock(&_FA_REG.mutex);
}

[[noreturn]] void runHeldLineWriter(HeldLineWriter* w) {
    std::unique_lock<std::mutex> guard(w->lock);
    w->state = HeldLineWriter::kRunning;
    w->running.notify_all();
    for (;;) {
        const int64_t now = heldLinesNow();
        if (w->next == INT64_MAX) {
            w->wake.wait(guard);
        } else if (now < w->next) {
            w->wake.wait_for(guard, std::chrono::nanoseconds(w->next - now));
        } else {
            w->next = INT64_MAX;
            guard.unlock();
            const int64_t later = SefoFileAppenderRegistryWriteHeld(&_FA_REG, now);
            guard.lock();
            w->next = std::min(w->next, later);
        }
    }
}

// Once for the process and its children the exit and fork hooks, then the
// writer's thread, which has begun when this returns; the caller holds the
// writer's lock.
bool startHeldLineWriter(HeldLineWriter* w, std::unique_lock<std::mutex>& guard) {
    if (w->state != HeldLineWriter::kIdle) {
        return w->state != HeldLineWriter::kFailed;
    }
    std::call_once(heldLineHooks, [] {
        std::atexit(writeEveryHeldLine);
        pthread_atfork(beforeFork, afterForkInParent, afterForkInChild);
    });
    w->state = HeldLineWriter::kStarting;
    try {
        std::thread(runHeldLineWriter, w).detach();
    } catch (const std::system_error&) {
        w->state = HeldLineWriter::kFailed;
        return false;
    }
    w->running.wait(guard, [w] { return w->state == HeldLineWriter::kRunning; });
    return true;
}

}  // namespace

int64_t heldLinesNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool heldLinesDueBy(int64_t deadline) {
    HeldLineWriter* w = heldLineWriter.load(std::memory_order_acquire);
    std::unique_lock<std::mutex> guard(w->lock);
    if (!startHeldLineWriter(w, guard)) {
        return false;
    }
    if (deadline < w->next) {
        w->next = deadline;
        w->wake.notify_one();
    }
    return true;
}

int32_t heldLinesProcess() {
    return heldLineProcess.load(std::memory_order_relaxed);
}

}  // namespace sefo::_std
