#pragma once
// Every command of the library, for a receiver that dispatches on the
// command id: X(Stem, STRUCT, cmdId) per command, whose request is
// CmdReq<Stem> in __ZYRTPIPC_CMD_REQ_<STRUCT> and whose response is
// CmdResp<Stem> in __ZYRTPIPC_CMD_RESP_<STRUCT>.
#include "zyrtpipc/cmd/operation/confirm.h"
#include "zyrtpipc/cmd/operation/control.h"
#include "zyrtpipc/cmd/operation/create.h"
#include "zyrtpipc/cmd/proc/proc.h"
#include "zyrtpipc/cmd/term/confirm.h"
#include "zyrtpipc/cmd/term/connect_start.h"
#include "zyrtpipc/cmd/term/term.h"

#define ZYRTPIPC_COMMANDS(X)                                                                         \
    X(ProcBegin, PROC_BEGIN, ZYRTPIPC_CMD_ID_PROC_BEGIN)                                             \
    X(ProcEnd, PROC_END, ZYRTPIPC_CMD_ID_PROC_END)                                                   \
    X(TermCreate, TERM_CREATE, ZYRTPIPC_CMD_ID_TERM_CREATE)                                          \
    X(TermConfirmKnownHost, TERM_CONFIRM_KNOWN_HOST, ZYRTPIPC_CMD_ID_TERM_CONFIRM_KNOWN_HOST)        \
    X(TermConfirmUser, TERM_CONFIRM_USER, ZYRTPIPC_CMD_ID_TERM_CONFIRM_USER)                         \
    X(TermConfirmPassphrase, TERM_CONFIRM_PASSPHRASE, ZYRTPIPC_CMD_ID_TERM_CONFIRM_PASSPHRASE)       \
    X(TermConnectStart, TERM_CONNECT_START, ZYRTPIPC_CMD_ID_TERM_CONNECT_START)                      \
    X(TermConnectIsWorking, TERM_CONNECT_IS_WORKING, ZYRTPIPC_CMD_ID_TERM_CONNECT_IS_WORKING)        \
    X(TermConnectGetResult, TERM_CONNECT_GET_RESULT, ZYRTPIPC_CMD_ID_TERM_CONNECT_GET_RESULT)        \
    X(TermModifyBwlimit, TERM_MODIFY_BWLIMIT, ZYRTPIPC_CMD_ID_TERM_MODIFY_BWLIMIT)                   \
    X(TermIsWorking, TERM_IS_WORKING, ZYRTPIPC_CMD_ID_TERM_IS_WORKING)                               \
    X(TermClose, TERM_CLOSE, ZYRTPIPC_CMD_ID_TERM_CLOSE)                                             \
    X(TermAbort, TERM_ABORT, ZYRTPIPC_CMD_ID_TERM_ABORT)                                             \
    X(TermOnAbort, TERM_ON_ABORT, ZYRTPIPC_CMD_ID_TERM_ON_ABORT)                                     \
    X(TermRelease, TERM_RELEASE, ZYRTPIPC_CMD_ID_TERM_RELEASE)                                       \
    X(OperationCreateTransfer, OPERATION_CREATE_TRANSFER, ZYRTPIPC_CMD_ID_OPERATION_CREATE_TRANSFER) \
    X(OperationCreateRemove, OPERATION_CREATE_REMOVE, ZYRTPIPC_CMD_ID_OPERATION_CREATE_REMOVE)       \
    X(OperationCreateListRaw, OPERATION_CREATE_LISTRAW, ZYRTPIPC_CMD_ID_OPERATION_CREATE_LISTRAW)    \
    X(OperationCreateMkd, OPERATION_CREATE_MKD, ZYRTPIPC_CMD_ID_OPERATION_CREATE_MKD)                \
    X(OperationCreatePwd, OPERATION_CREATE_PWD, ZYRTPIPC_CMD_ID_OPERATION_CREATE_PWD)                \
    X(OperationCreateCwd, OPERATION_CREATE_CWD, ZYRTPIPC_CMD_ID_OPERATION_CREATE_CWD)                \
    X(OperationCreateRename, OPERATION_CREATE_RENAME, ZYRTPIPC_CMD_ID_OPERATION_CREATE_RENAME)       \
    X(OperationCreateLink, OPERATION_CREATE_LINK, ZYRTPIPC_CMD_ID_OPERATION_CREATE_LINK)             \
    X(OperationCreateChattr, OPERATION_CREATE_CHATTR, ZYRTPIPC_CMD_ID_OPERATION_CREATE_CHATTR)       \
    X(OperationCreateRop, OPERATION_CREATE_ROP, ZYRTPIPC_CMD_ID_OPERATION_CREATE_ROP)                \
    X(OperationStart, OPERATION_START, ZYRTPIPC_CMD_ID_OPERATION_START)                              \
    X(OperationConfirmTransferInitiator, OPERATION_CONFIRM_TRANSFER_INITIATOR,                       \
      ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_INITIATOR)                                          \
    X(OperationConfirmTransferResponder, OPERATION_CONFIRM_TRANSFER_RESPONDER,                       \
      ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_RESPONDER)                                          \
    X(OperationConfirmTransferInitiatorFileFilter, OPERATION_CONFIRM_TRANSFER_INITIATOR_FF,          \
      ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_INITIATOR_FF)                                       \
    X(OperationConfirmTransferResponderFileFilter, OPERATION_CONFIRM_TRANSFER_RESPONDER_FF,          \
      ZYRTPIPC_CMD_ID_OPERATION_CONFIRM_TRANSFER_RESPONDER_FF)                                       \
    X(OperationIsWorking, OPERATION_IS_WORKING, ZYRTPIPC_CMD_ID_OPERATION_IS_WORKING)                \
    X(OperationShutdown, OPERATION_SHUTDOWN, ZYRTPIPC_CMD_ID_OPERATION_SHUTDOWN)                     \
    X(OperationGetResult, OPERATION_GET_RESULT, ZYRTPIPC_CMD_ID_OPERATION_GET_RESULT)                \
    X(OperationAbort, OPERATION_ABORT, ZYRTPIPC_CMD_ID_OPERATION_ABORT)                              \
    X(OperationOnAbort, OPERATION_ON_ABORT, ZYRTPIPC_CMD_ID_OPERATION_ON_ABORT)                      \
    X(OperationRelease, OPERATION_RELEASE, ZYRTPIPC_CMD_ID_OPERATION_RELEASE)
