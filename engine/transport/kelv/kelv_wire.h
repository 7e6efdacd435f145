#ifndef KELV_WIRE_H
#define KELV_WIRE_H
/* The Kelv datagram format: one packet per datagram, every field
 * little-endian. A parsed datagram is a kelv_pkt; kelv_pkt_parse checks the
 * length that the type demands before it reads any field, and
 * kelv_pkt_build writes the exact bytes of a packet. */

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KELV_PKT_SYN 0xF1AC2E01u
#define KELV_PKT_SYNACK 0xF1AC2E02u
#define KELV_PKT_SYNACKACK 0xF1AC2E03u
#define KELV_PKT_FIN 0xF1AC2E04u
#define KELV_PKT_FINACK 0xF1AC2E05u
#define KELV_PKT_FINACKACK 0xF1AC2E06u
#define KELV_PKT_DATA 0xF1AC2E07u
#define KELV_PKT_CONTROL_MAIN 0xF1AC2E08u
#define KELV_PKT_CONTROL_SINGLE 0xF1AC2E09u
#define KELV_PKT_CONTROL_LOSS 0xF1AC2E0Au
#define KELV_PKT_PING 0xF1AC2E0Bu
#define KELV_PKT_MSS_DISCOVERY 0xF1AC2E0Cu
#define KELV_PKT_MSS_DISCOVERY_ECHO 0xF1AC2E0Du
#define KELV_PKT_RESET 0xF1AC2E0Eu
#define KELV_PKT_PROBE 0xF1AC2E0Fu
#define KELV_PKT_PROBE_ECHO 0xF1AC2E10u

#define KELV_HEAD_LEN 8
#define KELV_SIGNAL_LEN 32
#define KELV_DATA_HEAD_LEN 16
#define KELV_CONTROL_MAIN_LEN 44
#define KELV_CONTROL_SINGLE_LEN 36
#define KELV_CONTROL_LOSS_LEN 40
#define KELV_PING_LEN 24
#define KELV_MSS_HEAD_LEN 16
#define KELV_PROBE_HEAD_LEN 32
#define KELV_PROBE_ECHO_LEN 32
#define KELV_RANGE_LEN 16
/* Most loss ranges in one CONTROL_MAIN datagram. */
#define KELV_MAX_RANGES_PER_REPORT 80
/* The largest datagram a session thread receives. */
#define KELV_MAX_DATAGRAM 10240

/* One packet. Which fields mean something depends on the type:
 *   signal types: v1, v2, v3;
 *   DATA: v1 = sequence, body = payload;
 *   CONTROL_MAIN: ack, write_head, window, throughput, total_loss,
 *     fragment, counter, mss, body = ranges (16 bytes each, raw);
 *   CONTROL_SINGLE: ack, write_head, v1 = echo, peak;
 *   CONTROL_LOSS: ack, write_head, v1 = start, v2 = end;
 *   PING: v1 = rtt estimate, v2 = clock;
 *   MSS_DISCOVERY(_ECHO): v1 = index, body = filler;
 *   PROBE: v1, v2, v3, body = filler; PROBE_ECHO: v1, v2, v3. */
typedef struct kelv_pkt {
    uint32_t type;
    uint16_t port;
    uint16_t id;
    uint64_t v1, v2, v3;
    uint64_t ack, write_head, window;
    uint32_t throughput, total_loss, peak;
    uint8_t fragment, counter;
    uint16_t mss;
    const uint8_t* body;
    size_t body_len;
} kelv_pkt;

/* Why kelv_pkt_parse refused a datagram. */
#define KELV_PARSE_OK 0
#define KELV_PARSE_UNKNOWN_TYPE 1
#define KELV_PARSE_SHORT 2
#define KELV_PARSE_LONG 3

/* Checks the datagram's length against its type, then fills pkt (body points
 * into data). max_payload bounds a DATA payload. */
int kelv_pkt_parse(const uint8_t* data, size_t length, kelv_pkt* pkt);

/* Writes the packet's fixed part (and, for CONTROL_MAIN, nothing of the
 * ranges) into out and returns its length; the caller appends the body. */
size_t kelv_pkt_build_head(const kelv_pkt* pkt, uint8_t* out);
/* The fixed length of a type (16 for DATA), 0 for an unknown type. */
size_t kelv_pkt_head_len(uint32_t type);

static inline void kelv_put16(uint8_t* p, uint16_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}
static inline void kelv_put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(v >> (8 * i));
}
static inline void kelv_put64(uint8_t* p, uint64_t v) {
    for (int i = 0; i < 8; ++i) p[i] = (uint8_t)(v >> (8 * i));
}
static inline uint16_t kelv_get16(const uint8_t* p) {
    return (uint16_t)(p[0] | (p[1] << 8));
}
static inline uint32_t kelv_get32(const uint8_t* p) {
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
static inline uint64_t kelv_get64(const uint8_t* p) {
    return (uint64_t)kelv_get32(p) | ((uint64_t)kelv_get32(p + 4) << 32);
}

#ifdef __cplusplus
}
#endif

#endif
