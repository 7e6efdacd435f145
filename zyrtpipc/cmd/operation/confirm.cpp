#include "zyrtpipc/cmd/operation/confirm.h"

#include "zyrtpipc/cmd/_command.h"

#define ZYRTPIPC_OPERATION_CONFIRM_PAIR(Stem, STRUCT, QUESTION, tag)                                                 \
    ZYRTPIPC_DEFINE_COMMAND(CmdReq##Stem, __ZYRTPIPC_CMD_REQ_##STRUCT, CmdReqOperation, ZYRTPIPC_CMD_ID_##STRUCT,    \
                            ZYRTPIPC_FIELDS_OPERATION_CONFIRM_##QUESTION, "zyrtpipc/cmd/operation/confirm/_io",      \
                            "zyrtpipc/cmd/operation/confirm/" tag, false)                                            \
    ZYRTPIPC_DEFINE_COMMAND(CmdResp##Stem, __ZYRTPIPC_CMD_RESP_##STRUCT, CmdRespOperation, ZYRTPIPC_CMD_ID_##STRUCT, \
                            ZYRTPIPC_FIELDS_OPERATION_CONFIRM_##QUESTION##_ANSWER,                                   \
                            "zyrtpipc/cmd/operation/confirm/_io", "zyrtpipc/cmd/operation/confirm/" tag, false)
ZYRTPIPC_OPERATION_CONFIRM_PAIR(OperationConfirmTransferInitiator, OPERATION_CONFIRM_TRANSFER_INITIATOR, OVERWRITE,
                                "cocf_transfer_initiator")
ZYRTPIPC_OPERATION_CONFIRM_PAIR(OperationConfirmTransferResponder, OPERATION_CONFIRM_TRANSFER_RESPONDER, OVERWRITE,
                                "cocf_transfer_responder")
ZYRTPIPC_OPERATION_CONFIRM_PAIR(OperationConfirmTransferInitiatorFileFilter, OPERATION_CONFIRM_TRANSFER_INITIATOR_FF,
                                FILE_FILTER, "cocf_transfer_initiator_ff")
ZYRTPIPC_OPERATION_CONFIRM_PAIR(OperationConfirmTransferResponderFileFilter, OPERATION_CONFIRM_TRANSFER_RESPONDER_FF,
                                FILE_FILTER, "cocf_transfer_responder_ff")

#undef ZYRTPIPC_OPERATION_CONFIRM_PAIR
