#include "zyrtpipc/cmd/operation/control.h"

#include "zyrtpipc/cmd/_command.h"

#define ZYRTPIPC_OPERATION_PAIR(Stem, STRUCT, REQ_FIELDS, RESP_FIELDS, tag)                                          \
    ZYRTPIPC_DEFINE_COMMAND(CmdReq##Stem, __ZYRTPIPC_CMD_REQ_##STRUCT, CmdReqOperation, ZYRTPIPC_CMD_ID_##STRUCT,    \
                            REQ_FIELDS, "zyrtpipc/cmd/operation/_io", "zyrtpipc/cmd/operation/" tag, false)          \
    ZYRTPIPC_DEFINE_COMMAND(CmdResp##Stem, __ZYRTPIPC_CMD_RESP_##STRUCT, CmdRespOperation, ZYRTPIPC_CMD_ID_##STRUCT, \
                            RESP_FIELDS, "zyrtpipc/cmd/operation/_io", "zyrtpipc/cmd/operation/" tag, false)
ZYRTPIPC_OPERATION_PAIR(OperationStart, OPERATION_START, ZYRTPIPC_FIELDS_NONE, ZYRTPIPC_FIELDS_NONE, "start")
ZYRTPIPC_OPERATION_PAIR(OperationIsWorking, OPERATION_IS_WORKING, ZYRTPIPC_FIELDS_NONE,
                        ZYRTPIPC_FIELDS_OPERATION_WORKING, "is_working")
ZYRTPIPC_OPERATION_PAIR(OperationShutdown, OPERATION_SHUTDOWN, ZYRTPIPC_FIELDS_NONE, ZYRTPIPC_FIELDS_NONE, "shutdown")
ZYRTPIPC_OPERATION_PAIR(OperationGetResult, OPERATION_GET_RESULT, ZYRTPIPC_FIELDS_NONE,
                        ZYRTPIPC_FIELDS_OPERATION_RESULT, "get_result")
ZYRTPIPC_OPERATION_PAIR(OperationAbort, OPERATION_ABORT, ZYRTPIPC_FIELDS_OPERATION_ABORT, ZYRTPIPC_FIELDS_NONE, "abort")
ZYRTPIPC_OPERATION_PAIR(OperationOnAbort, OPERATION_ON_ABORT, ZYRTPIPC_FIELDS_OPERATION_ABORT, ZYRTPIPC_FIELDS_NONE,
                        "on_abort")
ZYRTPIPC_OPERATION_PAIR(OperationRelease, OPERATION_RELEASE, ZYRTPIPC_FIELDS_NONE, ZYRTPIPC_FIELDS_NONE, "release")

#undef ZYRTPIPC_OPERATION_PAIR
