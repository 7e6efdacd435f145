/*
 * Holds the process-wide flags and debug values as atomics, so any thread sets or reads them
 * without a lock, and supplies logging, random bytes and monotonic time. A single mutex guards the
 * log destination: a writer keeps it for its whole line, and a change of log file swaps the
 * pointer under it. The time helpers share CLOCK_MONOTONIC, so a deadline from one fits a wait on
 * a condition prepared by another.
 */
#include "engine/transport/kelv/kelv_env_func.h"

#include <errno.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdio.h>
#include <string.h>
#include <sys/random.h>
#include <sys/time.h>
#include <syslog.h>
#include <time.h>

#include "engine/transport/kelv/kelv_api.h"

/* Set by the engine's start-up, read by every session thread's logging. */
static atomic_int kelv_verbose;
static atomic_int kelv_debug_val1 = -1;
static atomic_int kelv_debug_val2 = -1;
static atomic_int kelv_single_process;

static pthread_mutex_t kelv_log_mutex = PTHREAD_MUTEX_INITIALIZER;
static FILE* kelv_log_file;
static int kelv_syslog_opened;

void kelv_global_set_verbose(void) {
    atomic_store_explicit(&kelv_verbose, 1, memory_order_relaxed);
}

int kelv_global_is_verbose(void) {
    return atomic_load_explicit(&kelv_verbose, memory_order_relaxed);
}

void kelv_global_set_single_process_mode(void) {
    atomic_store(&kelv_single_process, 1);
}

void kelv_global_set_debug_val1(int value) {
    atomic_store(&kelv_debug_val1, value);
}

void kelv_global_set_debug_val2(int value) {
    atomic_store(&kelv_debug_val2, value);
}

int kelv_global_debug_val1(void) {
    return atomic_load(&kelv_debug_val1);
}

/* Leaves the verbose flag and the log file alone, so both survive a reset even when they were set
   before it. */
void kelv_global_reset(void) {
    atomic_store(&kelv_debug_val1, -1);
    atomic_store(&kelv_debug_val2, -1);
    atomic_store(&kelv_single_process, 0);
}

int kelv_global_set_logging_file(const char* path) {
    if (path == NULL) {
        errno = EINVAL;
        return -1;
    }
    if (strlen(path) >= 512) {
        errno = ENAMETOOLONG;
        return -1;
    }
    FILE* file = fopen(path, "ae");
    if (file == NULL) return -1;
    /* Line buffering hands each finished line to the system at its newline, so the last lines are
       not left in the stdio buffer if the process dies. */
    setvbuf(file, NULL, _IOLBF, 0);
    pthread_mutex_lock(&kelv_log_mutex);
    FILE* old = kelv_log_file;
    kelv_log_file = file;
    pthread_mutex_unlock(&kelv_log_mutex);
    /* Closing after the unlock is sound: writers reach the file only through kelv_log_file and
       under the mutex, so none can still hold the old pointer. */
    if (old != NULL) fclose(old);
    return 0;
}

const char* kelv_get_version(void) {
    return "2.0.0.91_25";
}

uint64_t get_kelv_id(void) {
    return 0;
}

int kelv_child_process_init(uint64_t id) {
    (void)id;
    kelv_log_printf("%s[L%d] kelv_shm_attach: failed\n", "kelv/src/kelv_env_func", __LINE__);
    return -1;
}

void kelv_log_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    pthread_mutex_lock(&kelv_log_mutex);
    if (kelv_log_file != NULL) {
        struct timeval now;
        struct tm local;
        gettimeofday(&now, NULL);
        localtime_r(&now.tv_sec, &local);
        char line[512];
        /* The time stamp is joined in front of the caller's format and the result serves as the
           format below. The stamp has no percent sign, so args still match the caller's
           conversions. */
        snprintf(line, sizeof(line), "%d/%02d/%02d %02d:%02d:%02d.%06ld %s", local.tm_year + 1900, local.tm_mon + 1,
                 local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, (long)now.tv_usec, format);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        vfprintf(kelv_log_file, line, args);
#pragma GCC diagnostic pop
    } else {
        if (!kelv_syslog_opened) {
            openlog("kelv", LOG_NDELAY, LOG_USER);
            kelv_syslog_opened = 1;
        }
        vsyslog(LOG_NOTICE, format, args);
    }
    pthread_mutex_unlock(&kelv_log_mutex);
    va_end(args);
}

int kelv_random_bytes(void* buffer, unsigned int length) {
    unsigned char* out = buffer;
    /* getrandom may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes
       on until all are filled. A length of 0 succeeds at once. */
    while (length > 0) {
        const ssize_t got = getrandom(out, length, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        out += got;
        length -= (unsigned int)got;
    }
    return 0;
}

uint64_t kelv_clock_usec(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint64_t)now.tv_sec * 1000000u + (uint64_t)now.tv_nsec / 1000u;
}

struct timespec kelv_monotonic_after(uint64_t usec) {
    struct timespec until;
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += (time_t)(usec / 1000000u);
    until.tv_nsec += (long)(usec % 1000000u) * 1000;
    /* Both parts are below one second, so one carry is enough: 1500000 usec after 10.7 s gives 11
       s and 1200000000 ns, which becomes 12.2 s. */
    if (until.tv_nsec >= 1000000000) {
        until.tv_nsec -= 1000000000;
        ++until.tv_sec;
    }
    return until;
}

int kelv_monotonic_cond_init(pthread_cond_t* cond) {
    pthread_condattr_t attributes;
    int result = pthread_condattr_init(&attributes);
    if (result != 0) return result;
    /* A condition with default attributes measures its deadlines on the realtime clock, where a
       monotonic time would mean a wrong moment. */
    result = pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
    if (result == 0) result = pthread_cond_init(cond, &attributes);
    pthread_condattr_destroy(&attributes);
    return result;
}
