#pragma once
// The heads of the three kinds of message: a command request (constructed
// type 1) and a command response (type 2) begin with a command head, the
// terminal and operation families add their ids; every data argument, in a
// command or alone in a data notification (type 3), begins with a data
// head. Each head field travels as one primitive element, in struct order.
#include <cstdint>

#include "zyrtpipc/filter.h"

// Command id: family << 24 | group << 16 | code << 8; the low byte is 0.
#define ZYRTPIPC_CMD_ID(family, group, code) \
    ((uint32_t)(family) << 24 | (uint32_t)(group) << 16 | (uint32_t)(code) << 8)
#define ZYRTPIPC_CMD_FAMILY(id) ((uint8_t)((id) >> 24))
#define ZYRTPIPC_CMD_GROUP(id) ((uint8_t)((id) >> 16))
#define ZYRTPIPC_CMD_CODE(id) ((uint8_t)((id) >> 8))
#define ZYRTPIPC_FAMILY_TERM 1
#define ZYRTPIPC_FAMILY_OPERATION 2
#define ZYRTPIPC_FAMILY_PROC 3

extern "C" {

typedef struct __ZYRTPIPC_CMD_REQ {
    uint32_t cmd_id;
    uint16_t seq;
} __ZYRTPIPC_CMD_REQ;

typedef struct __ZYRTPIPC_CMD_RESP {
    uint32_t cmd_id;
    uint16_t seq;
    uint16_t result;
} __ZYRTPIPC_CMD_RESP;

typedef struct __ZYRTPIPC_DATA {
    uint16_t term_id;
    uint16_t operation_id;
    uint32_t data_type;
} __ZYRTPIPC_DATA;

typedef struct __ZYRTPIPC_CMD_REQ_TERM {
    __ZYRTPIPC_CMD_REQ req;
    uint16_t term_id;
} __ZYRTPIPC_CMD_REQ_TERM;

typedef struct __ZYRTPIPC_CMD_RESP_TERM {
    __ZYRTPIPC_CMD_RESP resp;
    uint16_t term_id;
} __ZYRTPIPC_CMD_RESP_TERM;

typedef struct __ZYRTPIPC_CMD_REQ_OPERATION {
    __ZYRTPIPC_CMD_REQ req;
    uint16_t term_id;
    uint16_t operation_id;
} __ZYRTPIPC_CMD_REQ_OPERATION;

typedef struct __ZYRTPIPC_CMD_RESP_OPERATION {
    __ZYRTPIPC_CMD_RESP resp;
    uint16_t term_id;
    uint16_t operation_id;
} __ZYRTPIPC_CMD_RESP_OPERATION;

typedef struct __ZYRTPIPC_CMD_REQ_PROC {
    __ZYRTPIPC_CMD_REQ req;
} __ZYRTPIPC_CMD_REQ_PROC;

typedef struct __ZYRTPIPC_CMD_RESP_PROC {
    __ZYRTPIPC_CMD_RESP resp;
} __ZYRTPIPC_CMD_RESP_PROC;

// The confirm groups add nothing to their family's head.
typedef __ZYRTPIPC_CMD_REQ_TERM __ZYRTPIPC_CMD_REQ_TERM_CONFIRM;
typedef __ZYRTPIPC_CMD_REQ_OPERATION __ZYRTPIPC_CMD_REQ_OPERATION_CONFIRM;

// The head readers under the receive lock, for a receiver that dispatches
// on what it has read.
int ZYRTPIPC_recv_CmdReq(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_REQ* head);
int ZYRTPIPC_recv_CmdResp(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_RESP* head);
int ZYRTPIPC_recv_Data(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_DATA* head);

// Whether a response answers a request: the same command id and sequence.
// A question's answer is taken only when this holds, never by its ids alone.
int ZYRTPIPC_IsCmdRespOf(const __ZYRTPIPC_CMD_REQ* request, const __ZYRTPIPC_CMD_RESP* response);

}  // extern "C"
