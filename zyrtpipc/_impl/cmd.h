/*
 * Declares the lock-free head functions that cmd.cpp defines. Sending goes from construct, through
 * filling in seq and any ids, to send. Receiving either reads the whole head, or reads the plain
 * head first, looks at cmd_id to choose the family, and passes that head on as given. Destruct
 * zeroes the struct and frees nothing.
 */
#pragma once
// The command heads and the family heads without locks. A receive function
// given a head already read loads it instead of reading it, then reads the
// family's ids.
#include "zyrtpipc/head.h"

extern "C" {

int _ZYRTPIPC_CmdReqConstruct(__ZYRTPIPC_CMD_REQ* head, uint32_t cmdId);
void _ZYRTPIPC_CmdReqDestruct(__ZYRTPIPC_CMD_REQ* head);
int _ZYRTPIPC_send_CmdReq(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_REQ* head);
int _ZYRTPIPC_recv_CmdReq(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_REQ* head);
// Copies given into head without touching the filter; both must be non-null.
int _ZYRTPIPC_load_CmdReq(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_REQ* head, const __ZYRTPIPC_CMD_REQ* given);

int _ZYRTPIPC_CmdRespConstruct(__ZYRTPIPC_CMD_RESP* head, uint32_t cmdId);
void _ZYRTPIPC_CmdRespDestruct(__ZYRTPIPC_CMD_RESP* head);
int _ZYRTPIPC_send_CmdResp(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_RESP* head);
int _ZYRTPIPC_recv_CmdResp(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_RESP* head);
int _ZYRTPIPC_load_CmdResp(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_RESP* head, const __ZYRTPIPC_CMD_RESP* given);

// Must stay in step with the macro of the same shape in cmd.cpp: a family added to one list needs
// its line in the other. Passing null as given makes the receive function read the head from the
// filter.
#define ZYRTPIPC_DECLARE_FAMILY_HEAD(Name, Struct, Given)                   \
    int _ZYRTPIPC_##Name##Construct(Struct* head, uint32_t cmdId);          \
    void _ZYRTPIPC_##Name##Destruct(Struct* head);                          \
    int _ZYRTPIPC_send_##Name(ZYRTPIPC_FILTER* filter, const Struct* head); \
    int _ZYRTPIPC_recv_##Name(ZYRTPIPC_FILTER* filter, Struct* head, const Given* given);
ZYRTPIPC_DECLARE_FAMILY_HEAD(CmdReqTerm, __ZYRTPIPC_CMD_REQ_TERM, __ZYRTPIPC_CMD_REQ)
ZYRTPIPC_DECLARE_FAMILY_HEAD(CmdRespTerm, __ZYRTPIPC_CMD_RESP_TERM, __ZYRTPIPC_CMD_RESP)
ZYRTPIPC_DECLARE_FAMILY_HEAD(CmdReqOperation, __ZYRTPIPC_CMD_REQ_OPERATION, __ZYRTPIPC_CMD_REQ)
ZYRTPIPC_DECLARE_FAMILY_HEAD(CmdRespOperation, __ZYRTPIPC_CMD_RESP_OPERATION, __ZYRTPIPC_CMD_RESP)
ZYRTPIPC_DECLARE_FAMILY_HEAD(CmdReqProc, __ZYRTPIPC_CMD_REQ_PROC, __ZYRTPIPC_CMD_REQ)
ZYRTPIPC_DECLARE_FAMILY_HEAD(CmdRespProc, __ZYRTPIPC_CMD_RESP_PROC, __ZYRTPIPC_CMD_RESP)
#undef ZYRTPIPC_DECLARE_FAMILY_HEAD

}  // extern "C"
