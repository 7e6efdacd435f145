#include "zyrtpipc/cmd/operation/create.h"

#include "zyrtpipc/cmd/_command.h"

// The rop's nested transfer request and response head travel as fields;
// the nested head is always read from the channel.
namespace zyrtpipc_cmd {
#define ZYRTPIPC_NESTED_FIELD_OVERLOADS(Stem, Struct)                     \
    inline int fieldConstruct(Struct* nested) {                           \
        return ZYRTPIPC_##Stem##Construct(nested);                        \
    }                                                                     \
    inline void fieldDestruct(Struct* nested) {                           \
        ZYRTPIPC_##Stem##Destruct(nested);                                \
    }                                                                     \
    inline int fieldSend(ZYRTPIPC_FILTER* filter, const Struct* nested) { \
        return ZYRTPIPC_send_##Stem(filter, nested);                      \
    }                                                                     \
    inline int fieldRecv(ZYRTPIPC_FILTER* filter, Struct* nested) {       \
        return ZYRTPIPC_recv_##Stem(filter, nested, nullptr);             \
    }
ZYRTPIPC_NESTED_FIELD_OVERLOADS(CmdReqOperationCreateTransfer, __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER)
ZYRTPIPC_NESTED_FIELD_OVERLOADS(CmdRespOperationCreateTransfer, __ZYRTPIPC_CMD_RESP_OPERATION_CREATE_TRANSFER)
#undef ZYRTPIPC_NESTED_FIELD_OVERLOADS
}  // namespace zyrtpipc_cmd

// Request and response of one kind; the two flags say which receive
// function refuses a null head.
#define ZYRTPIPC_OPERATION_CREATE_PAIR(Stem, STRUCT, RESP_FIELDS, tag, requestNeedsHead, responseNeedsHead)          \
    ZYRTPIPC_DEFINE_COMMAND(CmdReq##Stem, __ZYRTPIPC_CMD_REQ_##STRUCT, CmdReqOperationCreate,                        \
                            ZYRTPIPC_CMD_ID_##STRUCT, ZYRTPIPC_FIELDS_##STRUCT, "zyrtpipc/cmd/operation/create/_io", \
                            "zyrtpipc/cmd/operation/create/" tag, requestNeedsHead)                                  \
    ZYRTPIPC_DEFINE_COMMAND(CmdResp##Stem, __ZYRTPIPC_CMD_RESP_##STRUCT, CmdRespOperation, ZYRTPIPC_CMD_ID_##STRUCT, \
                            RESP_FIELDS, "zyrtpipc/cmd/operation/create/_io", "zyrtpipc/cmd/operation/create/" tag,  \
                            responseNeedsHead)
ZYRTPIPC_OPERATION_CREATE_PAIR(OperationCreateRemove, OPERATION_CREATE_REMOVE, ZYRTPIPC_FIELDS_NONE, "remove", true,
                               false)
ZYRTPIPC_OPERATION_CREATE_PAIR(OperationCreateListRaw, OPERATION_CREATE_LISTRAW, ZYRTPIPC_FIELDS_NONE, "listraw", true,
                               false)
ZYRTPIPC_OPERATION_CREATE_PAIR(OperationCreateMkd, OPERATION_CREATE_MKD, ZYRTPIPC_FIELDS_NONE, "mkd", true, true)
ZYRTPIPC_OPERATION_CREATE_PAIR(OperationCreatePwd, OPERATION_CREATE_PWD, ZYRTPIPC_FIELDS_NONE, "pwd", false, false)
ZYRTPIPC_OPERATION_CREATE_PAIR(OperationCreateCwd, OPERATION_CREATE_CWD, ZYRTPIPC_FIELDS_NONE, "cwd", false, false)
ZYRTPIPC_OPERATION_CREATE_PAIR(OperationCreateRename, OPERATION_CREATE_RENAME, ZYRTPIPC_FIELDS_NONE, "rename", false,
                               false)
ZYRTPIPC_OPERATION_CREATE_PAIR(OperationCreateLink, OPERATION_CREATE_LINK, ZYRTPIPC_FIELDS_NONE, "link", false, true)
ZYRTPIPC_OPERATION_CREATE_PAIR(OperationCreateChattr, OPERATION_CREATE_CHATTR, ZYRTPIPC_FIELDS_NONE, "chattr", false,
                               true)
ZYRTPIPC_OPERATION_CREATE_PAIR(OperationCreateRop, OPERATION_CREATE_ROP, ZYRTPIPC_FIELDS_OPERATION_CREATE_ROP_RESPONSE,
                               "rop", false, true)

#undef ZYRTPIPC_OPERATION_CREATE_PAIR
