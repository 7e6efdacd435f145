#include "zyrtpipc/cmd/proc/proc.h"

#include "zyrtpipc/cmd/_command.h"

#define ZYRTPIPC_PROC_COMMAND(Stem, Struct, Head, cmdId, FIELDS, tag) \
    ZYRTPIPC_DEFINE_COMMAND(Stem, Struct, Head, cmdId, FIELDS, "zyrtpipc/cmd/proc/_io", tag, false)
ZYRTPIPC_PROC_COMMAND(CmdReqProcBegin, __ZYRTPIPC_CMD_REQ_PROC_BEGIN, CmdReqProc, ZYRTPIPC_CMD_ID_PROC_BEGIN,
                      ZYRTPIPC_FIELDS_PROC_BEGIN, "zyrtpipc/cmd/proc/begin")
ZYRTPIPC_PROC_COMMAND(CmdRespProcBegin, __ZYRTPIPC_CMD_RESP_PROC_BEGIN, CmdRespProc, ZYRTPIPC_CMD_ID_PROC_BEGIN,
                      ZYRTPIPC_FIELDS_NONE, "zyrtpipc/cmd/proc/begin")
ZYRTPIPC_PROC_COMMAND(CmdReqProcEnd, __ZYRTPIPC_CMD_REQ_PROC_END, CmdReqProc, ZYRTPIPC_CMD_ID_PROC_END,
                      ZYRTPIPC_FIELDS_NONE, "zyrtpipc/cmd/proc/end")
ZYRTPIPC_PROC_COMMAND(CmdRespProcEnd, __ZYRTPIPC_CMD_RESP_PROC_END, CmdRespProc, ZYRTPIPC_CMD_ID_PROC_END,
                      ZYRTPIPC_FIELDS_NONE, "zyrtpipc/cmd/proc/end")

#undef ZYRTPIPC_PROC_COMMAND
