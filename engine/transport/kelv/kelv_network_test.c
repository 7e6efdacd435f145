/* MSS discovery and the network test: probes sent from the calling thread,
 * answered and recorded by the session threads. */
#define _GNU_SOURCE
#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "engine/transport/kelv/kelv_internal.h"

/* Finds the largest payload a session's path carries, then measures round trip, jitter, throughput
   and queue depth with bursts of probes. kelv_network_test runs discovery first, because s->mss
   then sets the probe size, and after it one_burst once per test. The calling thread sends and
   sleeps while kelv_probe_received answers the peer's probes and books the echoes of our own. The
   two meet in s->mss_answers, which is atomic, and in s->probe, whose lists belong to one_burst
   and are lent out for the length of one burst. */
static const char MOD[] = "kelv/src/kelv_api";

/* The test's pauses are its measurement's: probes paced 10 ms apart and
 * echoes given their round trip; no event stands for them. */
static void sleep_msec(long msec) {
    /* tv_nsec has to stay below one second, so whole seconds are split off: 1500 ms becomes 1 s
       and 500000000 ns. */
    const struct timespec pause = {msec / 1000, (msec % 1000) * 1000000};
    nanosleep(&pause, NULL);
}

static kelv_instance* instance_of(kelv_socket_handle* h) {
    return h->instance;
}

/* Groups decimal digits by threes. The text lives in one static buffer that the next call
   overwrites, so a printf may hold only one call of it, as those here do. */
const char* toString_DigitGrouping(long long value) {
    static char out[128];
    char digits[64];
    snprintf(digits, sizeof(digits), "%lld", value);
    const char* p = digits;
    char* o = out;
    /* The sign is copied before the digits are counted, so -123456 becomes -123,456 and no comma
       can follow the minus. */
    if (*p == '-') *o++ = *p++;
    const size_t n = strlen(p);
    for (size_t i = 0; i < n; ++i) {
        /* A comma precedes a digit when the digits left, itself included, are a multiple of three:
           for 1234567, n is 7, so commas fall before i = 1 and i = 4, giving 1,234,567. */
        if (i > 0 && (n - i) % 3 == 0) *o++ = ',';
        *o++ = p[i];
    }
    *o = '\0';
    return out;
}

/* Serves both roles: requests are answered at once, echoes are booked for the test waiting in
   another thread. Time is read from instance->clock, so packets handled under one clock value
   share a timestamp. */
void kelv_probe_received(kelv_instance* instance, kelv_session* s, const kelv_pkt* pkt) {
    const uint64_t now = atomic_load(&instance->clock);
    kelv_probe_state* ps = &s->probe;
    switch (pkt->type) {
        case KELV_PKT_MSS_DISCOVERY:
            /* The echo is requested with the body length that arrived and hands the index back, so
               the prober learns from the index alone which size got through. */
            kelv_send_mss_discovery_packet(instance, s, (int)pkt->body_len, (int)(int64_t)pkt->v1, 1);
            return;
        case KELV_PKT_MSS_DISCOVERY_ECHO: {
            const int64_t index = (int64_t)pkt->v1;
            /* The index comes from the packet, so it is checked against the ten counters; a value
               above INT64_MAX turns negative in the cast and is dropped too. */
            if (index >= 0 && index <= 9) atomic_fetch_add(&s->mss_answers[index], 1);
            return;
        }
        case KELV_PKT_PROBE:
            /* More than 100 ms without a probe marks a new burst: this arrival and its send offset
               become the zero points for the delays that follow. */
            if (now - ps->last_time > 100000u) {
                ps->start = now;
                ps->first_send_offset = pkt->v2;
            }
            ps->last_time = now;
            /* The first value is the delay relative to the burst's first probe, so the two clocks
               need not agree. A probe sent 300 us after the first and arriving 500 us after it
               gives 500 - 300 + 1000000 = 1000200. The added second keeps the unsigned result from
               wrapping when a probe is faster than the first, and cancels when one_burst subtracts
               neighbours. */
            kelv_send_probe_packet(instance, s, 0, (int64_t)pkt->v1,
                                   (now - ps->start) - (pkt->v2 - ps->first_send_offset) + 1000000u, now - ps->start,
                                   1);
            return;
        case KELV_PKT_PROBE_ECHO: {
            const int64_t index = (int64_t)pkt->v1;
            pthread_mutex_lock(&s->mutex);
            /* An echo that arrives outside a burst finds received NULL and is dropped. Duplicated
               echoes also raise echo_count, so it is stopped at n + 1, the number of slots in
               delays. */
            if (ps->received == NULL || index < 0 || (uint64_t)index >= ps->n || ps->echo_count >= ps->n + 1) {
                pthread_mutex_unlock(&s->mutex);
                return;
            }
            ps->last_time = now;
            /* Zero stands for not yet set. The offset of the first echo is what one_burst reports
               as the round trip. */
            if (ps->first_echo_offset == 0) ps->first_echo_offset = now - ps->start;
            if (pkt->v3 > ps->max_elapsed) ps->max_elapsed = pkt->v3;
            ps->delays[ps->echo_count] = pkt->v2;
            ps->received[index] = 1;
            ps->last_echo_offset = now - ps->start;
            /* Counts echoes that directly follow the previous index. As prev_index starts at -1,
               the order 0, 1, 2, 5, 6 gives runs of 1, 2, 3, 0, 1 and a longest run of 3. */
            if (index == ps->prev_index + 1) {
                ++ps->run;
                if (ps->run > ps->longest_run) ps->longest_run = ps->run;
            } else {
                ps->run = 0;
            }
            ps->prev_index = index;
            ++ps->echo_count;
            pthread_mutex_unlock(&s->mutex);
            return;
        }
        default:
            return;
    }
}

/* Returns the largest i whose size, base + step * i, had both its probes answered. Every attempt
   clears the counters and sends each size twice; after six undecided attempts it fails with
   EAGAIN. A session that leaves the established state ends the test at once with -1. */
static int gradation_mss_test(kelv_instance* instance, kelv_session* s, int base, int step, int count, int paced) {
    for (int attempt = 0; attempt < 6; ++attempt) {
        for (int i = 0; i < 10; ++i) atomic_store(&s->mss_answers[i], 0);
        /* Sizes go out falling and then rising, so the largest is sent first and last and a short
           spell of loss is less likely to hit both of its probes. */
        for (int i = count - 1; i >= 0; --i) {
            if (atomic_load(&s->state) != SESSION_STATE_ESTABLISHED) break;
            kelv_send_mss_discovery_packet(instance, s, base + step * i, i, 0);
            if (paced) sleep_msec(10);
        }
        for (int i = 0; i < count; ++i) {
            if (atomic_load(&s->state) != SESSION_STATE_ESTABLISHED) break;
            kelv_send_mss_discovery_packet(instance, s, base + step * i, i, 0);
            if (paced) sleep_msec(10);
        }
        if (atomic_load(&s->state) != SESSION_STATE_ESTABLISHED) return -1;
        /* rtt_usec / 500 is two round trips in milliseconds: 50000 us gives 100 + 100 = 200 ms for
           the last echoes to arrive. */
        sleep_msec((long)(atomic_load(&s->rtt_usec) / 500) + 100);
        /* Only the largest answered size decides. A single answer means a probe or its echo was
           lost, so the attempt is repeated instead of settling for a smaller size. */
        for (int i = count - 1; i >= 0; --i) {
            const int answers = atomic_load(&s->mss_answers[i]);
            if (answers == 0) continue;
            if (answers >= 2) return i;
            break;
        }
    }
    errno = EAGAIN;
    return -1;
}

/* Builds the size digit by digit, each round starting from the total so far. On a path that
   carries 1456 the rounds return 1, 4, 5 and 6, for totals of 1000, 1400, 1450 and 1456; the
   highest possible total is 8999. Returns the total, 0 for a loopback peer, or -1. */
static int mss_discovery(kelv_instance* instance, kelv_session* s, int print, int paced) {
    static const uint8_t LOOPBACK[4] = {127, 0, 0, 1};
    if (s->family == 4 && memcmp(s->peer_addr, LOOPBACK, 4) == 0) {
        kelv_log_printf("%s[L%d] skip mss discovery: loopback detected\n", MOD, __LINE__);
        return 0;
    }
    int total = 0;
    const int steps[4][2] = {{1000, 9}, {100, 10}, {10, 10}, {1, 10}};
    for (int round = 0; round < 4; ++round) {
        const int digit = gradation_mss_test(instance, s, total, steps[round][0], steps[round][1], paced);
        if (digit < 0) return -1;
        total += digit * steps[round][0];
    }
    if (total == 0) return -1;
    /* Only the stored size is capped; the measured total is printed and returned as it is. */
    s->mss = total > KELV_MAX_MSS ? KELV_MAX_MSS : total;
    s->discovered_mss = s->mss;
    KELV_LOGV("%s[L%d] mtu discovery: payload_len = %d\n", MOD, __LINE__, total);
    if (print) printf("MTU discovery:\n  MTU = %d\n  Kelv MSS = %d\n", total + 44, total);
    return total;
}

/* Blocks the caller: each of the four rounds sleeps at least 100 ms. It must not run on the
   session thread, which has to book the echoes meanwhile. */
int kelv_mss_discovery(int number) {
    kelv_socket_handle* h = kelv_handle_get(number);
    if (h == NULL || h->kind != KELV_KIND_CONNECTED || h->session == NULL ||
        atomic_load(&h->session->state) != SESSION_STATE_ESTABLISHED) {
        return -1;
    }
    return mss_discovery(instance_of(h), h->session, 0, 0);
}

typedef struct test_result {
    /* rtt and jitter are in milliseconds, throughput in bits per second, queue in packets. */
    double rtt, jitter, throughput, queue;
    int has_queue;
} test_result;

/* Prints minimum, maximum, mean and population variance of one field. which selects it: 0 rtt, 1
   jitter, 2 throughput, 3 queue. integer selects the format: 1 for grouped bps, 2 for packet
   counts, otherwise milliseconds. */
static void summary_line(const char* name, const test_result* results, int n, int which, int integer) {
    double mn = 1e18, mx = 0, sum = 0;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const test_result* r = &results[i];
        if (which == 3 && !r->has_queue) continue;
        const double v = which == 0 ? r->rtt : which == 1 ? r->jitter : which == 2 ? r->throughput : r->queue;
        if (v < mn) mn = v;
        if (v > mx) mx = v;
        sum += v;
        ++count;
    }
    const double ave = count ? sum / count : 0;
    double var = 0;
    for (int i = 0; i < n; ++i) {
        const test_result* r = &results[i];
        if (which == 3 && !r->has_queue) continue;
        const double v = which == 0 ? r->rtt : which == 1 ? r->jitter : which == 2 ? r->throughput : r->queue;
        var += (v - ave) * (v - ave);
    }
    if (count) var /= count;
    /* With nothing counted, mn still holds its start value of 1e18 and would be printed as the
       minimum. */
    if (count == 0) mn = 0;
    printf("%s\n", name);
    if (integer == 1) {
        printf("  %-10s = %s bps\n", "min", toString_DigitGrouping((long long)mn));
        printf("  %-10s = %s bps\n", "max", toString_DigitGrouping((long long)mx));
        printf("  %-10s = %s bps\n", "average", toString_DigitGrouping((long long)ave));
        printf("  %-10s = %s\n", "variance", toString_DigitGrouping((long long)var));
    } else if (integer == 2) {
        printf("  %-10s = %d\n", "min", (int)mn);
        printf("  %-10s = %d\n", "max", (int)mx);
        printf("  %-10s = %.2lf\n", "average", ave);
        printf("  %-10s = %.2lf\n", "variance", var);
    } else {
        printf("  %-10s = %.2lf ms\n", "min", mn);
        printf("  %-10s = %.2lf ms\n", "max", mx);
        printf("  %-10s = %.2lf ms\n", "average", ave);
        printf("  %-10s = %.2lf\n", "variance", var);
    }
}

/* One burst of n probes; 0, or -1 when no echo told anything. */
static int one_burst(kelv_instance* instance, kelv_session* s, uint64_t n, int size, int print, int number,
                     test_result* result) {
    kelv_probe_state* ps = &s->probe;
    uint64_t* delays = calloc(n + 1, sizeof(uint64_t));
    uint8_t* received = calloc(n + 1, 1);
    if (delays == NULL || received == NULL) {
        free(delays);
        free(received);
        return -1;
    }
    if (print) {
        const time_t t = time(NULL);
        struct tm local;
        localtime_r(&t, &local);
        printf("\n_________________________ %d: %d/%02d/%02d %02d:%02d:%02d _________________________\n", number,
               local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
        printf("  send %llu UDP packets\n", (unsigned long long)n);
        printf("  total payload = %s bytes (%llu x %llu)\n", toString_DigitGrouping((long long)(n * (uint64_t)size)),
               (unsigned long long)n, (unsigned long long)size);
    }
    /* The session thread records echoes into these lists. */
    pthread_mutex_lock(&s->mutex);
    /* The counters are reset and the lists installed under one lock, so an echo meets either no
       burst or a complete one. */
    memset(ps, 0, sizeof(*ps));
    ps->prev_index = -1;
    ps->start = kelv_clock_usec();
    ps->n = n;
    ps->delays = delays;
    ps->received = received;
    pthread_mutex_unlock(&s->mutex);
    for (uint64_t j = 0; j < n; ++j) {
        /* Each probe carries its send offset from ps->start; the peer needs it to take the
           sender's spacing out of the arrival times. */
        kelv_send_probe_packet(instance, s, size - 16, (int64_t)j, kelv_clock_usec() - ps->start, 0, 0);
    }
    /* Bounded wait: at most 5 s for the first echo. */
    const uint64_t waited_from = kelv_clock_usec();
    for (;;) {
        sleep_msec(100);
        const uint64_t now = kelv_clock_usec();
        /* The burst counts as finished once echoes have come and then stayed away for 100 ms. */
        if (ps->echo_count > 0 && now - ps->last_time >= 100000u) break;
        if (ps->echo_count == 0 && now - waited_from > 5000000u) break;
    }
    int status = 0;
    /* The offsets are both 0 without an echo and equal after a single one. Going on takes two
       arrival times, so echoes - 1 below is at least 1. */
    if (ps->last_echo_offset == ps->first_echo_offset) {
        kelv_log_printf("%s[L%d] burst_probe_test failed\n", MOD, __LINE__);
        status = -1;
    } else {
        const uint64_t echoes = ps->echo_count;
        /* The first probe only starts the peer's clock, hence echoes - 1. With 256 echoes of 1456
           bytes over 10000 us: 255 * 1456 * 1000000 / 10000 * 8 = 297024000 bps. */
        result->throughput = ps->max_elapsed == 0 ? 0 : (double)(echoes - 1) * size * 1000000.0 / ps->max_elapsed * 8;
        result->rtt = ps->first_echo_offset / 1000.0;
        double jmin = 1e18, jmax = 0, jsum = 0;
        for (uint64_t k = 1; k < echoes && k <= n; ++k) {
            const double d = fabs((double)delays[k] - (double)delays[k - 1]) / 1000.0;
            if (d < jmin) jmin = d;
            if (d > jmax) jmax = d;
            jsum += d;
        }
        if (echoes < 2) jmin = 0;
        result->jitter = echoes > 1 ? jsum / (double)(echoes - 1) : 0;
        uint64_t lost = 0;
        /* Loss is counted from the flags, not from echo_count, which duplicates would inflate. */
        for (uint64_t j = 0; j < n; ++j) lost += !received[j];
        if (print) {
            printf("  test packet received = %llu/%llu\n", (unsigned long long)echoes, (unsigned long long)n);
            printf("  received throughput = %s bps\n", toString_DigitGrouping((long long)result->throughput));
            printf("  RTT = %.2lf ms\n", result->rtt);
            printf("  jitter: min = %.2lf ms, max = %.2lf ms, ave = %.2lf ms\n", jmin, jmax, result->jitter);
            printf("  received packet list:");
            for (uint64_t j = 0; j < n; ++j) {
                if (j % 64 == 0) printf("\n  %04d:", (int)j);
                putchar(received[j] ? 'o' : '-');
            }
            printf("\n");
        }
        double best = 0;
        uint64_t h = 0;
        /* Looks for the point where loss sets in: the loss rate from j on minus the rate before j,
           with at least 10 probes before and 11 after. If the first 100 of 256 arrive and 78 of
           the other 156 are lost, j = 100 scores 0.5. Equal scores move h to the later j. */
        for (uint64_t j = 10; j + 11 <= n; ++j) {
            uint64_t after = 0, before = 0;
            for (uint64_t q = j; q < n; ++q) after += !received[q];
            for (uint64_t q = 0; q < j; ++q) before += !received[q];
            const double score = (double)after / (double)(n - j) - (double)before / (double)j;
            if (score >= 0 && score >= best) {
                best = score;
                h = j;
            }
        }
        /* An unbroken run proves at least that much room. With all 256 echoes in order the search
           ends at h = 245 with score 0, but the run gives 256 + 1 = 257, which replaces it with
           score 1. */
        const uint64_t r = ps->longest_run + 1;
        if (h < r) {
            h = r;
            best = 1;
        }
        /* Loss under 20 percent is enough by itself, whatever the score. Otherwise has_queue stays
           0 and summary_line skips this burst. */
        if ((double)lost / (double)n < 0.2 || best > 0.2) {
            result->queue = (double)h;
            result->has_queue = 1;
            if (print) printf("  estimate packet queue size = %d (estimate score %.2lf > 0.2)\n", (int)h, best);
        } else if (print) {
            printf("  estimate packet queue size = none (estimate score %.2lf < 0.2)\n", best);
        }
    }
    /* The lists are withdrawn under the mutex before they are freed, so a late echo sees NULL
       instead of writing to released memory. */
    pthread_mutex_lock(&s->mutex);
    ps->delays = NULL;
    ps->received = NULL;
    pthread_mutex_unlock(&s->mutex);
    free(delays);
    free(received);
    return status;
}

/* Runs the bursts and prints the summary. One failed burst ends the whole series with -1, and the
   results gathered so far are not summarised. */
static int tiny_queue_discovery(kelv_instance* instance, kelv_session* s, int n, int size, int print, int interval,
                                int tests) {
    if (tests < 1) tests = 1;
    test_result* results = calloc((size_t)tests, sizeof(test_result));
    if (results == NULL) return -1;
    const uint64_t began = kelv_clock_usec();
    int done = 0;
    for (int i = 1; i <= tests; ++i) {
        if (one_burst(instance, s, (uint64_t)n, size, print, i, &results[done]) != 0) {
            free(results);
            return -1;
        }
        ++done;
        /* Due times count from the start of the series, so burst lengths do not add up: with an
           interval of 10 s, bursts begin near 0, 10 and 20 s. An overrunning burst is followed at
           once by the next. */
        const uint64_t due = began + (uint64_t)interval * 1000000u * (uint64_t)i;
        const uint64_t now = kelv_clock_usec();
        if (due > now) sleep_msec((long)((due - now) / 1000));
    }
    if (print) {
        printf("\n_____________________________ total %d tests _____________________________\n", done);
        printf("MTU:\n");
        /* For a Kelv MSS of 1456 this prints an IP MTU of 1500 and a TCP MSS of 1460. */
        printf("  %-10s = %d\n", "IP MTU", s->mss + 44);
        printf("  %-10s = %d\n", "TCP MSS", s->mss + 4);
        printf("  %-10s = %d\n", "Kelv MSS", s->mss);
        summary_line("RTT:", results, done, 0, 0);
        summary_line("Jitter:", results, done, 1, 0);
        summary_line("total bandwidth:", results, done, 2, 1);
        summary_line("estimate packet queue size:", results, done, 3, 2);
        fflush(stdout);
    }
    free(results);
    return 0;
}

/* Blocks for the whole test and returns 0 or -1. errno is set here for an unknown handle (EINVAL)
   and for one without an established session (ENOTCONN). */
int kelv_network_test(int number, int unused, int print, int interval, int tests) {
    (void)unused;
    kelv_socket_handle* h = kelv_handle_get(number);
    if (h == NULL) {
        errno = EINVAL;
        return -1;
    }
    if (h->kind != KELV_KIND_CONNECTED || h->session == NULL ||
        atomic_load(&h->session->state) <= SESSION_STATE_SYNACK_SENT) {
        errno = ENOTCONN;
        return -1;
    }
    kelv_instance* instance = instance_of(h);
    kelv_session* s = h->session;
    if (mss_discovery(instance, s, print, 1) < 0) return -1;
    sleep_msec(200);
    return tiny_queue_discovery(instance, s, 256, s->mss, print, interval, tests) == 0 ? 0 : -1;
}
