#ifndef KELV_ENV_FUNC_H
#define KELV_ENV_FUNC_H
/* Process-wide settings of the Kelv transport and its logging. */

#include <pthread.h>
#include <stdint.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Turns verbose logging on for the whole process; there is no call to turn
 * it off. Safe from any thread, before or after instances exist. */
void kelv_global_set_verbose(void);

/* 1 when verbose logging is on, else 0: messages marked verbose are written
 * only then. */
int kelv_global_is_verbose(void);

/* Debug value 1 (-1 = off) drives a test hook of the rate control. */
int kelv_global_debug_val1(void);
/* Back to the start values when the first instance is created. */
void kelv_global_reset(void);

/* Writes one line; format begins with "%s[L%d]" (module path and line). To
 * the log file when one is set, else to the system log at LOG_NOTICE. */
void kelv_log_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

/* The CSPRNG: fills buffer or aborts the call with -1. */
int kelv_random_bytes(void* buffer, unsigned int length);
/* The monotonic clock in microseconds. */
uint64_t kelv_clock_usec(void);
/* The monotonic time usec from now, as a timed wait on a condition made by
 * kelv_monotonic_cond_init takes it. */
struct timespec kelv_monotonic_after(uint64_t usec);
/* A condition whose timed waits read the monotonic clock; 0 or an error
 * number. */
int kelv_monotonic_cond_init(pthread_cond_t* cond);

#define KELV_LOGV(...)                                              \
    do {                                                            \
        if (kelv_global_is_verbose()) kelv_log_printf(__VA_ARGS__); \
    } while (0)

#ifdef __cplusplus
}
#endif

#endif
