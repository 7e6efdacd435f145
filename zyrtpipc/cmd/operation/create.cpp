#include "zyrtpipc/cmd/operation/create.h"

#include "zyrtpipc/cmd/_command.h"

namespace zyrtpipc_cmd {

// The rop's nested transfer request and response head travel as fields;
// the nested head is always read from the channel.
inline int fieldConstruct(__ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER* nested) {
    return ZYRTPIPC_CmdReqOperationCreateTransferConstruct(nested);
}
inline void fieldDestruct(__ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER* nested) {
    ZYRTPIPC_CmdReqOperationCreateTransferDestruct(nested);
}
inline int fieldSend(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER* nested) {
    return ZYRTPIPC_send_CmdReqOperationCreateTransfer(filter, nested);
}
inline int fieldRecv(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER* nested) {
    return ZYRTPIPC_recv_CmdReqOperationCreateTransfer(filter, nested, nullptr);
}
inline int fieldConstruct(__ZYRTPIPC_CMD_RESP_OPERATION_CREATE_TRANSFER* nested) {
    return ZYRTPIPC_CmdRespOperationCreateTransferConstruct(nested);
}
inline void fieldDestruct(__ZYRTPIPC_CMD_RESP_OPERATION_CREATE_TRANSFER* nested) {
    ZYRTPIPC_CmdRespOperationCreateTransferDestruct(nested);
}
inline int fieldSend(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_RESP_OPERATION_CREATE_TRANSFER* nested) {
    return ZYRTPIPC_send_CmdRespOperationCreateTransfer(filter, nested);
}
inline int fieldRecv(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_RESP_OPERATION_CREATE_TRANSFER* nested) {
    return ZYRTPIPC_recv_CmdRespOperationCreateTransfer(filter, nested, nullptr);
}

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
