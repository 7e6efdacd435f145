#include "zyrtpipc/cmd/operation/create_transfer.h"

#include "zyrtpipc/cmd/_command.h"

ZYRTPIPC_DEFINE_COMMAND(CmdReqOperationCreateTransfer, __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER,
                        CmdReqOperationCreate, ZYRTPIPC_CMD_ID_OPERATION_CREATE_TRANSFER,
                        ZYRTPIPC_FIELDS_OPERATION_CREATE_TRANSFER, "zyrtpipc/cmd/operation/create/_io",
                        "zyrtpipc/cmd/operation/create/transfer", false)
ZYRTPIPC_DEFINE_COMMAND(CmdRespOperationCreateTransfer, __ZYRTPIPC_CMD_RESP_OPERATION_CREATE_TRANSFER, CmdRespOperation,
                        ZYRTPIPC_CMD_ID_OPERATION_CREATE_TRANSFER, ZYRTPIPC_FIELDS_NONE,
                        "zyrtpipc/cmd/operation/create/_io", "zyrtpipc/cmd/operation/create/transfer", false)
