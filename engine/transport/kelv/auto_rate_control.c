/* Rate and congestion control: a CUBIC window with a delay-based slow-start
 * exit, a TCP-friendly floor, a loss classifier and a half-window probe for
 * the window modes, and a throughput-following rate for AGGRESSIVE. */
#define _GNU_SOURCE
#include "engine/transport/kelv/kelv_internal.h"

static const char MOD[] = "kelv/src/auto_rate_control";

static uint64_t max64(uint64_t a, uint64_t b) {
    return a > b ? a : b;
}
static uint64_t min64(uint64_t a, uint64_t b) {
    return a < b ? a : b;
}

static const uint8_t CUBE_ROOT_TABLE[64] = {
    0,   54,  54,  54,  118, 118, 118, 118, 123, 129, 134, 138, 143, 147, 151, 156, 157, 161, 164, 168, 170, 173,
    176, 179, 181, 185, 187, 190, 192, 194, 197, 199, 200, 202, 204, 206, 209, 211, 213, 215, 217, 219, 221, 222,
    224, 225, 227, 229, 231, 232, 234, 236, 237, 239, 240, 242, 244, 245, 246, 248, 250, 251, 252, 254};

uint32_t kelv_cubic_root(uint64_t a) {
    const int b = a == 0 ? 0 : 64 - __builtin_clzll(a);
    if (b < 7) return ((uint32_t)CUBE_ROOT_TABLE[a] + 35) >> 6;
    const int shift = (b * 84 >> 8) - 1;
    uint64_t x = ((uint64_t)(CUBE_ROOT_TABLE[a >> (shift * 3)] + 10) << shift) >> 6;
    x = (2 * x + (uint32_t)(a / (x * (x - 1))));
    return (uint32_t)(x * 341 >> 10);
}

/* Products that can pass 64 bits are taken in 128 and held at the top. */
static uint64_t saturate(unsigned __int128 x) {
    return x > UINT64_MAX ? UINT64_MAX : (uint64_t)x;
}

/* The CUBIC curve's distance from its plateau offs ms away from it, in bytes:
 * 410 / 2^40 segments per ms^3. */
static uint64_t cubic_delta(uint64_t offs, uint64_t mss) {
    if (offs >= (uint64_t)1 << 39) return UINT64_MAX;
    const unsigned __int128 cube = (unsigned __int128)offs * offs * offs;
    return saturate((cube * 410 >> 40) * mss);
}

/* The plateau of the epoch that starts with the window cwnd: the window
 * before the last reaction when cwnd is below it, k ms away; else cwnd. */
static void set_epoch_origin(kelv_session* s, uint64_t cwnd) {
    if (cwnd < s->last_max_cwnd) {
        const unsigned __int128 scaled = (unsigned __int128)(s->last_max_cwnd - cwnd) * 2681735677u;
        s->k = kelv_cubic_root(saturate(scaled / (uint64_t)s->mss));
        s->origin_point = s->last_max_cwnd;
    } else {
        s->k = 0;
        s->origin_point = cwnd;
    }
}

/* Slow start ended without a reaction: the curve starts here, from the
 * window reached. */
static void end_slow_start(kelv_session* s, uint64_t now, uint64_t cwnd) {
    s->in_hystart = 0;
    s->epoch_start_ms = now / 1000;
    s->mss_at_cong = (uint64_t)s->mss;
    set_epoch_origin(s, cwnd);
}

/* The peak receive rate (Mbit/s) a CONTROL_SINGLE reports, no higher than
 * the most this side sent within a millisecond: the peer cannot have
 * received faster. */
static uint64_t credible_peak(const kelv_session* s, const kelv_pkt* pkt) {
    const uint64_t sent = max64(s->send_peak_bytes, s->send_win_bytes) * 8000 / 1000000;
    return min64(pkt->peak, sent);
}

void reset_auto_rate_control(kelv_session* s) {
    s->in_hystart = s->initial_epoch = s->first_burst = 1;
    s->bw_span_start = s->bw_this_span = s->bw_last_span = 0;
    s->bw_span_full = 0;
    atomic_store(&s->cwnd, 89560);
    s->cnt = s->mode == MODEST ? 5 : 1;
    if (s->mode == AGGRESSIVE) {
        s->rate = 0x140000;
        s->eff_window = 10000000000ull;
    } else {
        s->eff_window = 89560;
    }
}

void cubic_congestion(uint64_t now, kelv_session* s, int flag) {
    const uint64_t now_ms = now / 1000;
    const uint64_t rtt = atomic_load(&s->rtt_usec);
    /* Only a reaction's epoch holds off the next reaction. */
    if (!s->initial_epoch && now_ms < s->epoch_start_ms + (flag ? 1040u : 40u) + rtt / 500) return;
    uint64_t cwnd = atomic_load(&s->cwnd);
    if (s->half_cwnd || s->check_pending) cwnd = s->saved_cwnd;
    KELV_LOGV("%s[L%d] cur: session->last_max_cwnd = %llu, session->cwnd = %llu\n", MOD, __LINE__,
              (unsigned long long)s->last_max_cwnd, (unsigned long long)cwnd);
    if (cwnd < s->last_max_cwnd && s->epoch_start_ms + rtt / 1000 + 1000 < now_ms) {
        s->last_max_cwnd = cwnd * 1741 / 2048;
    } else {
        s->last_max_cwnd = cwnd;
    }
    cwnd = s->mode == MODEST ? cwnd * 717 / 2048 : cwnd * 717 / 1024;
    if (cwnd < (uint64_t)s->mss) cwnd = (uint64_t)s->mss;
    atomic_store(&s->cwnd, cwnd);
    KELV_LOGV("%s[L%d] new: session->last_max_cwnd = %llu, session->cwnd = %llu\n", MOD, __LINE__,
              (unsigned long long)s->last_max_cwnd, (unsigned long long)cwnd);
    s->mss_at_cong = (uint64_t)s->mss;
    set_epoch_origin(s, cwnd);
    s->cnt = 10000;
    s->ack_cnt = (uint64_t)s->mss;
    s->tcp_cwnd = cwnd;
    s->in_hystart = s->initial_epoch = 0;
    s->round_num = 0;
    s->half_cwnd_round_num = 0;
    if (!flag) s->cong_rtt_ave = s->cong_rtt_ave == 0 ? rtt : (rtt + s->cong_rtt_ave) / 2;
    s->last_cong_rtt_min = (s->rtt_ave_usec + s->last_cong_rtt_min) / 2;
    s->epoch_start_ms = now_ms + rtt / 1000;
    if (s->mode == MODEST) {
        const uint64_t h = rtt > s->rtt_min_usec ? rtt - s->rtt_min_usec : 0;
        if (h / 2 < s->modest_threshold) {
            s->modest_threshold = h < 4000 ? 2000 : h / 2;
            KELV_LOGV("%s[L%d] state->modest_mode_threshold_usec = %llu\n", MOD, __LINE__,
                      (unsigned long long)s->modest_threshold);
        }
    }
    atomic_fetch_add(&s->cong, 1);
    KELV_LOGV(
        "%s[L%d] congestion occurred: bic_origin_point = %llu, k = %llu, xackh->rtt_usec = %llu, "
        "congestion_rtt_ave_usec = %llu\n",
        MOD, __LINE__, (unsigned long long)s->origin_point, (unsigned long long)s->k, (unsigned long long)rtt,
        (unsigned long long)s->cong_rtt_ave);
}

void kelv_rate_control_on_loss(kelv_instance* instance, kelv_session* s, uint64_t size, uint64_t write_head) {
    const uint64_t now = atomic_load(&instance->clock);
    s->loss_since_report += size;
    if (s->mode == AGGRESSIVE) return;
    s->last_check_loss_byte += size;
    s->round_loss_bytes += size;
    const uint64_t total = max64(s->acked_by_last_report, write_head > s->last_ack ? write_head - s->last_ack : 0);
    const uint64_t loss_rate_cur = s->last_check_loss_byte * 10000 / (total + 1);
    KELV_LOGV(
        "%s[L%d] last_check_loss_byte = %llu, loss_rate_cur = %llu, loss_rate_ave = %llu, rtt_min_usec = %llu, "
        "rtt_max_usec = %llu\n",
        MOD, __LINE__, (unsigned long long)s->last_check_loss_byte, (unsigned long long)loss_rate_cur,
        (unsigned long long)s->loss_rate_ave, (unsigned long long)s->rtt_min_usec, (unsigned long long)s->rtt_max_usec);
    const int debug = kelv_global_debug_val1();
    if (debug != -1) {
        s->tmp_count1 += 1;
        if ((100 - debug) * s->tmp_count1 < 100) return;
        kelv_log_printf("%s[L%d] session->tmp_count1 = %d\n", MOD, __LINE__, s->tmp_count1);
        cubic_congestion(now, s, 0);
        s->tmp_count1 = 0;
        return;
    }
    const uint64_t rtt = atomic_load(&s->rtt_usec), mn = s->rtt_min_usec, mx = s->rtt_max_usec;
    int react = 0;
    if (mx <= mn + 5000 || (rtt <= 2 * mn && rtt <= (mx + mn) / 2)) {
        if (loss_rate_cur >= 3001 && total > 10 * (uint64_t)s->mss) {
            react = 1;
            KELV_LOGV("%s[L%d] congestion type 4\n", MOD, __LINE__);
        }
    } else if (loss_rate_cur > s->loss_rate_ave + 1000 || loss_rate_cur > 10 * s->loss_rate_ave + 10) {
        react = 1;
        KELV_LOGV("%s[L%d] congestion type 1\n", MOD, __LINE__);
    } else if (!s->initial_epoch && rtt > s->last_cong_rtt_min + 2000 && rtt + 2000 > mx) {
        /* Losses while the round trip stands near the highest it reached.
         * Not in the first epoch, where the round trip climbs with the
         * window and every random loss would look so. */
        react = 1;
        KELV_LOGV("%s[L%d] congestion type 2\n", MOD, __LINE__);
    } else if (s->cong_rtt_ave != 0 && rtt > s->cong_rtt_ave + 2000 && rtt > s->last_cong_rtt_min + 2000) {
        react = 1;
        KELV_LOGV("%s[L%d] congestion type 3\n", MOD, __LINE__);
    }
    if (react) cubic_congestion(now, s, 0);
}

static void round_end(kelv_session* s, uint64_t now, uint64_t n, uint64_t rtt) {
    const uint64_t m = (uint64_t)s->mss;
    uint64_t r = 0;
    if (s->last_round_len <= 10000) {
        s->half_cwnd = 0;
        s->check_pending = 0;
    } else {
        r = s->round_loss_bytes * 10000 / s->last_round_len;
        uint64_t sum = r;
        for (int i = 0; i < 15; ++i) sum += s->round_loss_hist[i];
        s->round_loss_rate_ave = sum / 16;
        if (s->half_cwnd) s->half_cwnd_total_round_bytes += n - s->round_end;
        if (s->check_pending) {
            const uint64_t val = s->half_cwnd_total_round_bytes / m;
            if (s->round_loss_rate_ave * val >= 30000 &&
                (r + s->round_loss_hist[0] + s->round_loss_hist[1] + s->round_loss_hist[2]) * 2 <
                    s->round_loss_rate_ave) {
                KELV_LOGV("%s[L%d] half_cwnd fixed\n", MOD, __LINE__);
                cubic_congestion(now, s, 1);
            }
            s->check_pending = 0;
        }
        const uint64_t cwnd = atomic_load(&s->cwnd);
        if (s->round_loss_bytes > 2 * m && (uint64_t)s->half_cwnd_round_num + 20 < s->round_num) {
            s->half_cwnd = 1;
            s->saved_cwnd = cwnd;
            atomic_store(&s->cwnd, cwnd / 2);
            KELV_LOGV("%s[L%d] half cwnd = %llu -> %llu\n", MOD, __LINE__, (unsigned long long)cwnd,
                      (unsigned long long)(cwnd / 2));
            s->half_cwnd_round_num = (int)s->round_num;
            s->half_cwnd_total_round_bytes = 0;
        } else if (s->half_cwnd && (uint64_t)s->half_cwnd_round_num + 3 < s->round_num) {
            s->half_cwnd = 0;
            s->check_pending = 1;
            atomic_store(&s->cwnd, max64(cwnd, s->saved_cwnd));
        }
    }
    s->last_round_len = n - s->round_end;
    s->round_loss_bytes = 0;
    s->round_end = n;
    s->round_num += 1;
    for (int i = 15; i > 0; --i) s->round_loss_hist[i] = s->round_loss_hist[i - 1];
    s->round_loss_hist[0] = r;
    s->round_min_rtt = 0;
    s->hystart_samples = 0;
    s->max_inflight = 0;
    (void)rtt;
}

/* FAIR's estimate of the bottleneck's rate: the highest receive rate the
 * peer reported (every byte it received, resent ones too, over one report
 * interval) within the last one or two spans of ten shortest round trips.
 * A span in which the window was never full measured the application or
 * the peer's reading, not the path: it replaces the span before only when
 * it measured more, so an idle spell does not make FAIR start again slowly. */
#define FAIR_SPAN_ROUNDS 10

/* The round trip FAIR's bound and spans are reckoned on: the shortest seen,
 * but no less than the shortest report interval (5 ms), which a window
 * must cover on a path shorter than that, loopback or a LAN. */
static uint64_t fair_round(const kelv_session* s) {
    return max64(s->rtt_min_usec, 5000);
}

static void fair_take_rate(kelv_session* s, uint64_t now, uint64_t reported) {
    const uint64_t span = FAIR_SPAN_ROUNDS * fair_round(s);
    if (now - s->bw_span_start > span) {
        if (s->bw_span_full || s->bw_this_span > s->bw_last_span) s->bw_last_span = s->bw_this_span;
        s->bw_this_span = 0;
        s->bw_span_full = 0;
        s->bw_span_start = now;
    }
    s->bw_this_span = max64(s->bw_this_span, reported);
}

/* Differs from the documented window modes, whose window only the loss
 * classifier takes back: a bottleneck with a deep queue loses nothing until
 * the queue is full, so a random loss rate hid the queue's growth and FAIR
 * kept it full, its round trip twice the path's and a tenth of its packets
 * dropped there. Outside slow start FAIR holds what it has in flight to the
 * bottleneck's rate times the shortest round trip, an eighth more and 32
 * datagrams for the acknowledgements' granularity: a round trip above its
 * shortest, the queue filling, slows the pace (the pacer spreads this window
 * over the current round trip) until the queue holds no more than that
 * margin, while random loss at a steady round trip changes nothing. The
 * margin also probes: with an empty queue FAIR sends an eighth above the
 * rate it measured, and the rate measured next follows a wider path. The
 * bound; 0 in slow start and before the first report. */
static uint64_t fair_bound(const kelv_session* s, uint64_t m) {
    const uint64_t bw = max64(s->bw_this_span, s->bw_last_span);
    if (s->in_hystart || bw == 0 || s->rtt_min_usec == 0) return 0;
    const uint64_t bdp = saturate((unsigned __int128)bw * fair_round(s) / 1000000u);
    return bdp + bdp / 8 + 32 * m;
}

static void window_modes_on_ack(kelv_instance* instance, kelv_session* s, const kelv_pkt* pkt) {
    const uint64_t now = atomic_load(&instance->clock);
    const uint64_t m = (uint64_t)s->mss;
    const uint64_t rtt = atomic_load(&s->rtt_usec);
    /* A report never counts bytes beyond what was sent. */
    const uint64_t n = s->send_next_seq, w = min64(pkt->write_head, n), p = s->peer_write_head;
    if (s->last_cong_rtt_min == 0 || (rtt != 0 && rtt < s->last_cong_rtt_min)) s->last_cong_rtt_min = rtt;
    if (s->mode == FAIR && pkt->type == KELV_PKT_CONTROL_MAIN) fair_take_rate(s, now, pkt->throughput);
    const uint64_t f = n > w ? n - w : 0;
    s->max_inflight = max64(s->max_inflight, f);
    int grow = 1;
    if (s->max_inflight + 3 * m + 12 < s->eff_window) grow = s->eff_window < s->max_inflight * 17 / 16 ? 2 : 0;
    /* Differs from the documented growth rule, which counts a window as
     * used only when nearly full: slow start paces twice the window over a
     * round trip while a round's acknowledgements come back as fast as the
     * round before went out, so the pace trails the window they open and it
     * is never quite full. Slow start grew by 1.3-1.5x a round trip in
     * place of 2x and took 2.5 s to fill a path of 200 ms. In slow start a
     * window counts as used while more than half of it is in flight, as
     * TCP's slow start judges it. */
    if (grow == 0 && s->in_hystart && s->mode != MODEST && s->eff_window < 2 * s->max_inflight) grow = 2;
    if (grow != 0) s->bw_span_full = 1;
    const uint64_t forward = max64(m, w > p ? w - p : 0);
    if (w > s->round_end) {
        round_end(s, now, n, rtt);
        if (s->mode == MODEST) {
            if (rtt >= s->modest_threshold + s->rtt_min_usec) {
                cubic_congestion(now, s, 0);
                KELV_LOGV("%s[L%d] dec cwnd: cwnd = %llu\n", MOD, __LINE__, (unsigned long long)atomic_load(&s->cwnd));
            } else if (grow) {
                const uint64_t c = atomic_load(&s->cwnd);
                atomic_store(&s->cwnd, c <= 100000 ? 2 * c : c + 100000);
                s->cnt = 5;
            }
        }
    }
    uint64_t cwnd = atomic_load(&s->cwnd);
    if (!s->in_hystart && s->epoch_start_ms < now / 1000) {
        const uint64_t t = now / 1000 - s->epoch_start_ms + s->last_cong_rtt_min / 1000;
        const uint64_t offs = t > s->k ? t - s->k : s->k - t;
        const uint64_t delta = cubic_delta(offs, s->mss_at_cong);
        const uint64_t target = t < s->k ? (s->origin_point > delta ? s->origin_point - delta : 0)
                                         : saturate((unsigned __int128)s->origin_point + delta);
        s->cnt = target > cwnd ? cwnd / (target - cwnd) : 100 * cwnd;
        if (s->initial_epoch && s->cnt > 20) s->cnt = 20;
    }
    if (s->in_hystart) {
        if (s->mode != MODEST) {
            if (s->hystart_samples < 8) {
                if (s->round_min_rtt == 0 || (rtt != 0 && rtt < s->round_min_rtt)) s->round_min_rtt = rtt;
                s->hystart_samples += 1;
            } else {
                const uint64_t limit = min64(16000, s->rtt_min_usec > 64015 ? s->rtt_min_usec / 16 : 4000);
                if (s->rtt_min_usec + limit < s->round_min_rtt) {
                    KELV_LOGV(
                        "%s[L%d] delay detected: rtt_usec = %llu, state->rtt_min_usec = %llu, delay_limit = "
                        "%llu\n",
                        MOD, __LINE__, (unsigned long long)rtt, (unsigned long long)s->rtt_min_usec,
                        (unsigned long long)limit);
                    end_slow_start(s, now, cwnd);
                    s->cnt = 20;
                    KELV_LOGV("%s[L%d] state->in_hystart = 0\n", MOD, __LINE__);
                }
            }
        } else if (rtt > s->modest_threshold + s->rtt_min_usec) {
            end_slow_start(s, now, cwnd);
        }
    }
    if (s->mode != MODEST) {
        s->ack_cnt += forward;
        const uint64_t d = cwnd * 15 / 8;
        if (d > 0 && s->ack_cnt > d) {
            /* One segment of the TCP-friendly window per d bytes acknowledged,
             * leaving between 1 and d bytes counted. */
            const uint64_t steps = (s->ack_cnt - 1) / d;
            s->ack_cnt -= steps * d;
            s->tcp_cwnd += steps * m;
        }
        if (s->tcp_cwnd > cwnd && cwnd / (s->tcp_cwnd - cwnd) < s->cnt) s->cnt = cwnd / (s->tcp_cwnd - cwnd);
    }
    if (s->cnt == 0) s->cnt = 1;
    if ((grow == 1 || grow == 2) && !s->half_cwnd) {
        cwnd += forward / s->cnt;
        atomic_store(&s->cwnd, cwnd);
    }
    if (s->mode == FAIR_FAST_START && s->in_hystart && pkt->type == KELV_PKT_CONTROL_SINGLE) {
        const uint64_t estimate = saturate((unsigned __int128)credible_peak(s, pkt) * (rtt + 100) * 87500 / 1000000);
        if (cwnd < estimate) {
            atomic_store(&s->cwnd, estimate);
            cwnd = estimate;
            s->cnt = 20;
        }
    }
    const uint64_t bound = s->mode == FAIR ? fair_bound(s, m) : 0;
    if (bound != 0) {
        /* The CUBIC window runs on beneath, at most twice the bound, so
         * that its loss reactions and the half-window probe take effect
         * when they bring it below. Resent bytes are not taken off: they
         * count in the rate the peer measured and go out of the same pace,
         * where taking them off as below starved the repair of a slow
         * start's losses and, through the rate measured next, the bound. */
        if (cwnd > 2 * bound) {
            cwnd = 2 * bound;
            atomic_store(&s->cwnd, cwnd);
        }
        s->eff_window = min64(cwnd, bound);
    } else {
        s->eff_window = cwnd;
        if (s->retrans_thp != 0) {
            const uint64_t rate = saturate((unsigned __int128)cwnd * 1000000 / ((unsigned __int128)rtt + 1));
            s->eff_window =
                rate > s->retrans_thp ? (uint32_t)((unsigned __int128)(rate - s->retrans_thp) * cwnd / rate) : 1024;
        }
    }
    if (s->eff_window < m) s->eff_window = m;
}

static void aggressive_on_ack(kelv_session* s, const kelv_pkt* pkt) {
    if (pkt->type == KELV_PKT_CONTROL_MAIN) {
        const uint64_t t = pkt->throughput;
        atomic_store(&s->meas_send_thp, t);
        s->reports_seen += 1;
        if (s->reports_seen >= 5) s->in_hystart = 0;
        if (!s->in_hystart) {
            s->throughput_ave = s->throughput_ave >= t ? (t + 7 * s->throughput_ave) / 8 : t;
            KELV_LOGV("%s[L%d] session->throughput_ave = %llu\n", MOD, __LINE__, (unsigned long long)s->throughput_ave);
            s->rate = max64(s->throughput_ave * 17 / 16, atomic_load(&s->max_thp) / 4);
        }
    } else if (pkt->type == KELV_PKT_CONTROL_SINGLE && s->in_hystart) {
        const uint64_t a = credible_peak(s, pkt) * 125000;
        if (s->rate < a) s->rate = s->retrans_thp < a ? a - s->retrans_thp : 1024;
    }
    const uint64_t target = atomic_load(&s->target_throughput);
    if (s->rate > target) s->rate = target;
}

void kelv_rate_control_on_ack(kelv_instance* instance, kelv_session* s, const kelv_pkt* pkt) {
    if (pkt->type == KELV_PKT_CONTROL_LOSS) {
        kelv_rate_control_on_loss(instance, s, pkt->v2 > pkt->v1 ? pkt->v2 - pkt->v1 : 0, pkt->write_head);
        return;
    }
    if (s->mode == AGGRESSIVE) {
        aggressive_on_ack(s, pkt);
    } else {
        window_modes_on_ack(instance, s, pkt);
    }
}
