#include "zyrtpipc/cmd/term/connect_start.h"

#include "zyrtpipc/cmd/_command.h"

ZYRTPIPC_DEFINE_COMMAND(CmdReqTermConnectStart, __ZYRTPIPC_CMD_REQ_TERM_CONNECT_START, CmdReqTerm,
                        ZYRTPIPC_CMD_ID_TERM_CONNECT_START, ZYRTPIPC_FIELDS_CONNECT_START,
                        "zyrtpipc/cmd/term/connect/_io", "zyrtpipc/cmd/term/connect/ctco_start", false)
ZYRTPIPC_DEFINE_COMMAND(CmdRespTermConnectStart, __ZYRTPIPC_CMD_RESP_TERM_CONNECT_START, CmdRespTerm,
                        ZYRTPIPC_CMD_ID_TERM_CONNECT_START, ZYRTPIPC_FIELDS_NONE, "zyrtpipc/cmd/term/connect/_io",
                        "zyrtpipc/cmd/term/connect/ctco_start", false)
