// The log library's sleep and stopwatch statistics: the time each slot's
// sleeps and measured stretches took, printed on request.
#include <sys/time.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <pthread.h>

#include "sefo/_std/log.h"

namespace {

pthread_mutex_t statisticsMutex = PTHREAD_MUTEX_INITIALIZER;
uint32_t usleepPeriod[16];
uint32_t usleepTimes[16];
uint32_t swPeriod[16];
uint32_t swTimes[16];
uint32_t swMax[16];

void recordSplit(struct timeval* watch, int32_t slot, bool restart) {
    if (watch == nullptr) {
        return;
    }
    struct timeval now;
    ::gettimeofday(&now, nullptr);
    if (slot >= 0 && slot < 16) {
        const int64_t elapsed =
            (int64_t(now.tv_sec) - int64_t(watch->tv_sec)) * 1000000 + (int64_t(now.tv_usec) - int64_t(watch->tv_usec));
        const uint32_t us = static_cast<uint32_t>(elapsed);
        pthread_mutex_lock(&statisticsMutex);
        swPeriod[slot] += us;
        swTimes[slot] += 1;
        if (us > swMax[slot]) {
            swMax[slot] = us;
        }
        pthread_mutex_unlock(&statisticsMutex);
    }
    if (restart) {
        *watch = now;
    }
}

double average(uint32_t total, uint32_t count) {
    return count == 0 ? 0.0 : double(total) / double(count);
}

}  // namespace

extern "C" {

void Sefo_usleep(uint32_t microseconds, int32_t slot) {
    if (microseconds == 0) {
        return;
    }
    struct timeval before;
    struct timeval after;
    ::gettimeofday(&before, nullptr);
    struct timespec request = {time_t(microseconds / 1000000), long(microseconds % 1000000) * 1000};
    struct timespec remaining;
    while (::nanosleep(&request, &remaining) != 0 && errno == EINTR) {
        request = remaining;
    }
    ::gettimeofday(&after, nullptr);
    if (slot < 0 || slot >= 16) {
        return;
    }
    const uint32_t elapsed =
        static_cast<uint32_t>((after.tv_sec - before.tv_sec) * 1000000 + (after.tv_usec - before.tv_usec));
    pthread_mutex_lock(&statisticsMutex);
    usleepPeriod[slot] += elapsed;
    usleepTimes[slot] += 1;
    pthread_mutex_unlock(&statisticsMutex);
}

void Sefo_usleep_print_stat(void) {
    pthread_mutex_lock(&statisticsMutex);
    std::printf("USLEEP_STAT ..\n");
    for (int i = 0; i < 16; ++i) {
        std::printf("USLEEP_STAT[%d]:%u usec / %d times (%f)\n", i, usleepPeriod[i], int(usleepTimes[i]),
                    average(usleepPeriod[i], usleepTimes[i]));
    }
    pthread_mutex_unlock(&statisticsMutex);
}

void Sefo_sw_start_(struct timeval* watch) {
    if (watch != nullptr) {
        ::gettimeofday(watch, nullptr);
    }
}

void Sefo_sw_split_(struct timeval* watch, int32_t slot) {
    recordSplit(watch, slot, false);
}

void Sefo_sw_goal_(struct timeval* watch, int32_t slot) {
    recordSplit(watch, slot, true);
}

void Sefo_sw_print_stat(void) {
    pthread_mutex_lock(&statisticsMutex);
    std::printf("SW_STAT ..\n");
    for (int i = 0; i < 16; ++i) {
        std::printf("SW_STAT[%d]:%u usec / %d times (%f, max=%u)\n", i, swPeriod[i], int(swTimes[i]),
                    average(swPeriod[i], swTimes[i]), swMax[i]);
    }
    pthread_mutex_unlock(&statisticsMutex);
}

}  // extern "C"
