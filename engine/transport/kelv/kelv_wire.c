/*
 * Translates between datagrams and kelv_pkt. Both directions take the length of the fixed part
 * from kelv_pkt_head_len and use the same offsets: type at 0, port at 4, id at 6, then fields by
 * type from 8. Parsing settles every length question before it fills a field; building writes the
 * fixed part alone and leaves the body to the caller.
 */
#include "engine/transport/kelv/kelv_wire.h"

#include <string.h>

/* Length of a type's fixed part, with 0 for an unknown type, which parser and builder both treat
   as a refusal. A new type needs an entry here, and one in has_body if it carries more. */
size_t kelv_pkt_head_len(uint32_t type) {
    switch (type) {
        case KELV_PKT_SYN:
        case KELV_PKT_SYNACK:
        case KELV_PKT_SYNACKACK:
        case KELV_PKT_FIN:
        case KELV_PKT_FINACK:
        case KELV_PKT_FINACKACK:
        case KELV_PKT_RESET:
            return KELV_SIGNAL_LEN;
        case KELV_PKT_DATA:
            return KELV_DATA_HEAD_LEN;
        case KELV_PKT_CONTROL_MAIN:
            return KELV_CONTROL_MAIN_LEN;
        case KELV_PKT_CONTROL_SINGLE:
            return KELV_CONTROL_SINGLE_LEN;
        case KELV_PKT_CONTROL_LOSS:
            return KELV_CONTROL_LOSS_LEN;
        case KELV_PKT_PING:
            return KELV_PING_LEN;
        case KELV_PKT_MSS_DISCOVERY:
        case KELV_PKT_MSS_DISCOVERY_ECHO:
            return KELV_MSS_HEAD_LEN;
        case KELV_PKT_PROBE:
            return KELV_PROBE_HEAD_LEN;
        case KELV_PKT_PROBE_ECHO:
            return KELV_PROBE_ECHO_LEN;
        default:
            return 0;
    }
}

/* Whether a type carries bytes after its fixed part. */
static int has_body(uint32_t type) {
    /* Types not listed must match their fixed length exactly when parsed. */
    return type == KELV_PKT_DATA || type == KELV_PKT_CONTROL_MAIN || type == KELV_PKT_MSS_DISCOVERY ||
           type == KELV_PKT_MSS_DISCOVERY_ECHO || type == KELV_PKT_PROBE;
}

int kelv_pkt_parse(const uint8_t* data, size_t length, kelv_pkt* pkt) {
    /* Cleared first, so a refused datagram leaves a packet of zeros rather than old fields. */
    memset(pkt, 0, sizeof(*pkt));
    /* Must precede the read of the type, which would otherwise run past a tiny datagram. */
    if (length < KELV_HEAD_LEN) return KELV_PARSE_SHORT;
    const uint32_t type = kelv_get32(data);
    const size_t head = kelv_pkt_head_len(type);
    if (head == 0) return KELV_PARSE_UNKNOWN_TYPE;
    /* Also keeps length - head below from wrapping around. */
    if (length < head) return KELV_PARSE_SHORT;
    if (length > KELV_MAX_DATAGRAM) return KELV_PARSE_LONG;
    if (!has_body(type) && length != head) return KELV_PARSE_LONG;
    /* A DATA packet without payload is refused; the other types with a body may come with an empty
       one. */
    if (type == KELV_PKT_DATA && length == head) return KELV_PARSE_SHORT;
    if (type == KELV_PKT_CONTROL_MAIN) {
        /* The body is a list of fixed-size ranges: none is allowed, a partial one or more than the
           maximum is not. */
        const size_t ranges = length - head;
        if (ranges % KELV_RANGE_LEN != 0) return KELV_PARSE_LONG;
        if (ranges / KELV_RANGE_LEN > KELV_MAX_RANGES_PER_REPORT) return KELV_PARSE_LONG;
    }
    pkt->type = type;
    pkt->port = kelv_get16(data + 4);
    pkt->id = kelv_get16(data + 6);
    /* Points into the caller's buffer without a copy, so the packet is usable only as long as that
       buffer stays unchanged. */
    pkt->body = data + head;
    pkt->body_len = length - head;
    switch (type) {
        case KELV_PKT_CONTROL_MAIN:
            /* These offsets are repeated in kelv_pkt_build_head and have to change in both places.
               The last field, mss, ends at byte 44. */
            pkt->ack = kelv_get64(data + 8);
            pkt->write_head = kelv_get64(data + 16);
            pkt->window = kelv_get64(data + 24);
            pkt->throughput = kelv_get32(data + 32);
            pkt->total_loss = kelv_get32(data + 36);
            pkt->fragment = data[40];
            pkt->counter = data[41];
            pkt->mss = kelv_get16(data + 42);
            break;
        case KELV_PKT_CONTROL_SINGLE:
            pkt->ack = kelv_get64(data + 8);
            pkt->write_head = kelv_get64(data + 16);
            pkt->v1 = kelv_get64(data + 24);
            pkt->peak = kelv_get32(data + 32);
            break;
        case KELV_PKT_CONTROL_LOSS:
            pkt->ack = kelv_get64(data + 8);
            pkt->write_head = kelv_get64(data + 16);
            pkt->v1 = kelv_get64(data + 24);
            pkt->v2 = kelv_get64(data + 32);
            break;
        default:
            /* Signal, DATA, PING, MSS and probe packets: up to three 64-bit
             * values after the head, as many as the fixed part holds. */
            if (head >= 16) pkt->v1 = kelv_get64(data + 8);
            if (head >= 24) pkt->v2 = kelv_get64(data + 16);
            if (head >= 32) pkt->v3 = kelv_get64(data + 24);
            break;
    }
    return KELV_PARSE_OK;
}

/* Returns the number of bytes written, after which the caller places the body. pkt->body and
   body_len are not looked at, and out needs room for the whole fixed part. */
size_t kelv_pkt_build_head(const kelv_pkt* pkt, uint8_t* out) {
    const size_t head = kelv_pkt_head_len(pkt->type);
    if (head == 0) return 0;
    /* Bytes of the fixed part that no field covers go out as zero instead of whatever the buffer
       held. */
    memset(out, 0, head);
    kelv_put32(out, pkt->type);
    kelv_put16(out + 4, pkt->port);
    kelv_put16(out + 6, pkt->id);
    switch (pkt->type) {
        case KELV_PKT_CONTROL_MAIN:
            kelv_put64(out + 8, pkt->ack);
            kelv_put64(out + 16, pkt->write_head);
            kelv_put64(out + 24, pkt->window);
            kelv_put32(out + 32, pkt->throughput);
            kelv_put32(out + 36, pkt->total_loss);
            out[40] = pkt->fragment;
            out[41] = pkt->counter;
            kelv_put16(out + 42, pkt->mss);
            break;
        case KELV_PKT_CONTROL_SINGLE:
            kelv_put64(out + 8, pkt->ack);
            kelv_put64(out + 16, pkt->write_head);
            kelv_put64(out + 24, pkt->v1);
            kelv_put32(out + 32, pkt->peak);
            break;
        case KELV_PKT_CONTROL_LOSS:
            kelv_put64(out + 8, pkt->ack);
            kelv_put64(out + 16, pkt->write_head);
            kelv_put64(out + 24, pkt->v1);
            kelv_put64(out + 32, pkt->v2);
            break;
        default:
            /* Mirrors the parser's default case: a fixed part of 24 bytes carries v1 and v2, and
               v3 is left out. */
            if (head >= 16) kelv_put64(out + 8, pkt->v1);
            if (head >= 24) kelv_put64(out + 16, pkt->v2);
            if (head >= 32) kelv_put64(out + 24, pkt->v3);
            break;
    }
    return head;
}
