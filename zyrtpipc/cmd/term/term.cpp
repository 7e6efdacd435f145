#include "zyrtpipc/cmd/term/term.h"

#include "zyrtpipc/cmd/_command.h"

#define ZYRTPIPC_TERM_COMMAND(Stem, Struct, Head, cmdId, FIELDS, group, tag)                     \
    ZYRTPIPC_DEFINE_COMMAND(Stem, Struct, Head, cmdId, FIELDS, "zyrtpipc/cmd/term/" group "_io", \
                            "zyrtpipc/cmd/term/" tag, false)
#define ZYRTPIPC_TERM_COMMAND_PAIR(Stem, STRUCT, cmdId, REQ_FIELDS, RESP_FIELDS, group, tag)                    \
    ZYRTPIPC_TERM_COMMAND(CmdReq##Stem, __ZYRTPIPC_CMD_REQ_##STRUCT, CmdReqTerm, cmdId, REQ_FIELDS, group, tag) \
    ZYRTPIPC_TERM_COMMAND(CmdResp##Stem, __ZYRTPIPC_CMD_RESP_##STRUCT, CmdRespTerm, cmdId, RESP_FIELDS, group, tag)

ZYRTPIPC_TERM_COMMAND_PAIR(TermCreate, TERM_CREATE, ZYRTPIPC_CMD_ID_TERM_CREATE, ZYRTPIPC_FIELDS_TERM_CREATE,
                           ZYRTPIPC_FIELDS_NONE, "", "create")
ZYRTPIPC_TERM_COMMAND_PAIR(TermConnectIsWorking, TERM_CONNECT_IS_WORKING, ZYRTPIPC_CMD_ID_TERM_CONNECT_IS_WORKING,
                           ZYRTPIPC_FIELDS_NONE, ZYRTPIPC_FIELDS_WORKING, "connect/", "connect/ctco_is_working")
ZYRTPIPC_TERM_COMMAND_PAIR(TermConnectGetResult, TERM_CONNECT_GET_RESULT, ZYRTPIPC_CMD_ID_TERM_CONNECT_GET_RESULT,
                           ZYRTPIPC_FIELDS_NONE, ZYRTPIPC_FIELDS_TERM_CONNECT_RESULT, "connect/",
                           "connect/ctco_get_result")
ZYRTPIPC_TERM_COMMAND_PAIR(TermModifyBwlimit, TERM_MODIFY_BWLIMIT, ZYRTPIPC_CMD_ID_TERM_MODIFY_BWLIMIT,
                           ZYRTPIPC_FIELDS_TERM_MODIFY_BWLIMIT, ZYRTPIPC_FIELDS_NONE, "modify/", "modify/ctmd_bwlimit")
ZYRTPIPC_TERM_COMMAND_PAIR(TermIsWorking, TERM_IS_WORKING, ZYRTPIPC_CMD_ID_TERM_IS_WORKING, ZYRTPIPC_FIELDS_NONE,
                           ZYRTPIPC_FIELDS_WORKING, "", "ct_is_working")
ZYRTPIPC_TERM_COMMAND_PAIR(TermClose, TERM_CLOSE, ZYRTPIPC_CMD_ID_TERM_CLOSE, ZYRTPIPC_FIELDS_NONE,
                           ZYRTPIPC_FIELDS_NONE, "", "close")
ZYRTPIPC_TERM_COMMAND_PAIR(TermAbort, TERM_ABORT, ZYRTPIPC_CMD_ID_TERM_ABORT, ZYRTPIPC_FIELDS_TERM_ABORT,
                           ZYRTPIPC_FIELDS_NONE, "", "abort")
ZYRTPIPC_TERM_COMMAND_PAIR(TermOnAbort, TERM_ON_ABORT, ZYRTPIPC_CMD_ID_TERM_ON_ABORT, ZYRTPIPC_FIELDS_TERM_ABORT,
                           ZYRTPIPC_FIELDS_NONE, "", "on_abort")
ZYRTPIPC_TERM_COMMAND_PAIR(TermRelease, TERM_RELEASE, ZYRTPIPC_CMD_ID_TERM_RELEASE, ZYRTPIPC_FIELDS_NONE,
                           ZYRTPIPC_FIELDS_NONE, "", "release")

#undef ZYRTPIPC_TERM_COMMAND
#undef ZYRTPIPC_TERM_COMMAND_PAIR
