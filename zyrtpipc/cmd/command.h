#pragma once
// The shape every command shares: one request and one response structure,
// each its family's head (or group struct) followed by data arguments in
// wire order, each with six functions named from the structure's stem:
//   ZYRTPIPC_<Stem>Construct, ZYRTPIPC_<Stem>Destruct (caller's storage),
//   ZYRTPIPC_Create<Stem>, ZYRTPIPC_Release<Stem> (the heap),
//   ZYRTPIPC_send_<Stem>, ZYRTPIPC_recv_<Stem> (no lock; recv takes the head
//   already read to dispatch on it, or null to read it).
// A field list names the arguments once: F(type, name) per field, the type
// one of the data-argument types (Bool, Uint8, ..., NormalSeqNTS).
#include <cstdint>

#include "zyrtpipc/data/arg/arg.h"
#include "zyrtpipc/head.h"

#define ZYRTPIPC_FIELD_TYPE_Bool ZYRTPIPC_DataArgBool
#define ZYRTPIPC_FIELD_TYPE_Uint8 ZYRTPIPC_DataArgUint8
#define ZYRTPIPC_FIELD_TYPE_Uint16 ZYRTPIPC_DataArgUint16
#define ZYRTPIPC_FIELD_TYPE_Uint32 ZYRTPIPC_DataArgUint32
#define ZYRTPIPC_FIELD_TYPE_Uint64 ZYRTPIPC_DataArgUint64
#define ZYRTPIPC_FIELD_TYPE_Float ZYRTPIPC_DataArgFloat
#define ZYRTPIPC_FIELD_TYPE_Double ZYRTPIPC_DataArgDouble
#define ZYRTPIPC_FIELD_TYPE_Bytes ZYRTPIPC_DataArgBytes
#define ZYRTPIPC_FIELD_TYPE_NTS ZYRTPIPC_DataArgNTS
#define ZYRTPIPC_FIELD_TYPE_Tm ZYRTPIPC_DataArgTm
#define ZYRTPIPC_FIELD_TYPE_SeqUint16 ZYRTPIPC_DataArgSeqUint16
#define ZYRTPIPC_FIELD_TYPE_SeqNTS ZYRTPIPC_DataArgSeqNTS
#define ZYRTPIPC_FIELD_TYPE_NormalSeqNTS ZYRTPIPC_DataArgNormalSeqNTS
#define ZYRTPIPC_FIELD_MEMBER(T, name) ZYRTPIPC_FIELD_TYPE_##T name;
#define ZYRTPIPC_FIELDS_NONE(F)

// The head of each kind of structure and the head its recv may be given.
#define ZYRTPIPC_HEAD_TYPE_CmdReqTerm __ZYRTPIPC_CMD_REQ_TERM
#define ZYRTPIPC_HEAD_TYPE_CmdRespTerm __ZYRTPIPC_CMD_RESP_TERM
#define ZYRTPIPC_HEAD_TYPE_CmdReqOperation __ZYRTPIPC_CMD_REQ_OPERATION
#define ZYRTPIPC_HEAD_TYPE_CmdRespOperation __ZYRTPIPC_CMD_RESP_OPERATION
#define ZYRTPIPC_HEAD_TYPE_CmdReqOperationCreate __ZYRTPIPC_CMD_REQ_OPERATION_CREATE
#define ZYRTPIPC_HEAD_TYPE_CmdReqProc __ZYRTPIPC_CMD_REQ_PROC
#define ZYRTPIPC_HEAD_TYPE_CmdRespProc __ZYRTPIPC_CMD_RESP_PROC
#define ZYRTPIPC_GIVEN_TYPE_CmdReqTerm __ZYRTPIPC_CMD_REQ
#define ZYRTPIPC_GIVEN_TYPE_CmdRespTerm __ZYRTPIPC_CMD_RESP
#define ZYRTPIPC_GIVEN_TYPE_CmdReqOperation __ZYRTPIPC_CMD_REQ
#define ZYRTPIPC_GIVEN_TYPE_CmdRespOperation __ZYRTPIPC_CMD_RESP
#define ZYRTPIPC_GIVEN_TYPE_CmdReqOperationCreate __ZYRTPIPC_CMD_REQ
#define ZYRTPIPC_GIVEN_TYPE_CmdReqProc __ZYRTPIPC_CMD_REQ
#define ZYRTPIPC_GIVEN_TYPE_CmdRespProc __ZYRTPIPC_CMD_RESP

#define ZYRTPIPC_DECLARE_COMMAND_FUNCTIONS(Stem, Struct, Given)               \
    int ZYRTPIPC_##Stem##Construct(Struct* command);                          \
    void ZYRTPIPC_##Stem##Destruct(Struct* command);                          \
    Struct* ZYRTPIPC_Create##Stem(void);                                      \
    void ZYRTPIPC_Release##Stem(Struct* command);                             \
    int ZYRTPIPC_send_##Stem(ZYRTPIPC_FILTER* filter, const Struct* command); \
    int ZYRTPIPC_recv_##Stem(ZYRTPIPC_FILTER* filter, Struct* command, const Given* given);

#define ZYRTPIPC_DECLARE_COMMAND(Stem, Struct, Head, FIELDS) \
    typedef struct Struct {                                  \
        ZYRTPIPC_HEAD_TYPE_##Head head;                      \
        FIELDS(ZYRTPIPC_FIELD_MEMBER)                        \
    } Struct;                                                \
    ZYRTPIPC_DECLARE_COMMAND_FUNCTIONS(Stem, Struct, ZYRTPIPC_GIVEN_TYPE_##Head)
