#include "zyrtpipc/cmd/term/confirm.h"

#include "zyrtpipc/cmd/_command.h"

#define ZYRTPIPC_TERM_CONFIRM_PAIR(Stem, STRUCT, cmdId, tag)                                                        \
    ZYRTPIPC_DEFINE_COMMAND(CmdReq##Stem, __ZYRTPIPC_CMD_REQ_##STRUCT, CmdReqTerm, cmdId, ZYRTPIPC_FIELDS_##STRUCT, \
                            "zyrtpipc/cmd/term/confirm/_io", "zyrtpipc/cmd/term/confirm/" tag, false)               \
    ZYRTPIPC_DEFINE_COMMAND(CmdResp##Stem, __ZYRTPIPC_CMD_RESP_##STRUCT, CmdRespTerm, cmdId,                        \
                            ZYRTPIPC_FIELDS_##STRUCT##_ANSWER, "zyrtpipc/cmd/term/confirm/_io",                     \
                            "zyrtpipc/cmd/term/confirm/" tag, false)
ZYRTPIPC_TERM_CONFIRM_PAIR(TermConfirmKnownHost, TERM_CONFIRM_KNOWN_HOST, ZYRTPIPC_CMD_ID_TERM_CONFIRM_KNOWN_HOST,
                           "ctcf_known_host")
ZYRTPIPC_TERM_CONFIRM_PAIR(TermConfirmUser, TERM_CONFIRM_USER, ZYRTPIPC_CMD_ID_TERM_CONFIRM_USER, "ctcf_user")
ZYRTPIPC_TERM_CONFIRM_PAIR(TermConfirmPassphrase, TERM_CONFIRM_PASSPHRASE, ZYRTPIPC_CMD_ID_TERM_CONFIRM_PASSPHRASE,
                           "ctcf_passphrase")

#undef ZYRTPIPC_TERM_CONFIRM_PAIR
