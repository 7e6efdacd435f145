#pragma once
// A running transfer's questions about one file, one pair per half of the
// transfer that can run in the engine: may an existing destination file be
// overwritten, and (with `use_file_filter`) is a file to be transferred. The
// engine sends the request, the client answers with the same command id,
// sequence, terminal id and operation id. The initiator and responder forms
// differ only in the code of the command id.
#include "zyrtpipc/cmd/command.h"

#define ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_INITIATOR 0x02020100u
#define ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_RESPONDER 0x02020200u
#define ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_INITIATOR_FF 0x02020300u
#define ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_RESPONDER_FF 0x02020400u

#define ZYRTPIPC_FIELDS_OPERATION_CONFIRM_OVERWRITE(F) \
    F(NTS, dest_path)                                  \
    F(NTS, source_path)                                \
    F(Uint64, dest_size)                               \
    F(Uint64, source_size)                             \
    F(Tm, dest_modified)                               \
    F(Tm, source_modified)
#define ZYRTPIPC_FIELDS_OPERATION_CONFIRM_OVERWRITE_ANSWER(F) \
    F(Bool, yes)                                              \
    F(Bool, to_all)
#define ZYRTPIPC_FIELDS_OPERATION_CONFIRM_FILE_FILTER(F) \
    F(Bool, dest_exists)                                 \
    F(NTS, dest_path)                                    \
    F(Uint32, source_index)                              \
    F(NTS, source_path)                                  \
    F(Uint8, dest_kind)                                  \
    F(Uint8, source_kind)                                \
    F(Uint64, dest_size)                                 \
    F(Uint64, source_size)                               \
    F(Tm, dest_modified)                                 \
    F(Tm, source_modified)
#define ZYRTPIPC_FIELDS_OPERATION_CONFIRM_FILE_FILTER_ANSWER(F) F(Bool, passed)

#define ZYRTPIPC_DECLARE_OPERATION_CONFIRM_PAIR(Stem, STRUCT, QUESTION)                     \
    ZYRTPIPC_DECLARE_COMMAND(CmdReq##Stem, __ZYRTPIPC_CMD_REQ_##STRUCT, CmdReqOperation,    \
                             ZYRTPIPC_FIELDS_OPERATION_CONFIRM_##QUESTION)                  \
    ZYRTPIPC_DECLARE_COMMAND(CmdResp##Stem, __ZYRTPIPC_CMD_RESP_##STRUCT, CmdRespOperation, \
                             ZYRTPIPC_FIELDS_OPERATION_CONFIRM_##QUESTION##_ANSWER)

extern "C" {
ZYRTPIPC_DECLARE_OPERATION_CONFIRM_PAIR(OperationConfirmTransferInitiator, OPERATION_CONFIRM_TRANSFER_INITIATOR,
                                        OVERWRITE)
ZYRTPIPC_DECLARE_OPERATION_CONFIRM_PAIR(OperationConfirmTransferResponder, OPERATION_CONFIRM_TRANSFER_RESPONDER,
                                        OVERWRITE)
ZYRTPIPC_DECLARE_OPERATION_CONFIRM_PAIR(OperationConfirmTransferInitiatorFileFilter,
                                        OPERATION_CONFIRM_TRANSFER_INITIATOR_FF, FILE_FILTER)
ZYRTPIPC_DECLARE_OPERATION_CONFIRM_PAIR(OperationConfirmTransferResponderFileFilter,
                                        OPERATION_CONFIRM_TRANSFER_RESPONDER_FF, FILE_FILTER)
}  // extern "C"
