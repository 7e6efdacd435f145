#pragma once
// The process commands: process-begin, the first exchange on a new channel
// (the client's logging and library settings), and process-end, the last.
// Their heads carry no terminal or operation id.
#include "zyrtpipc/cmd/command.h"

#define ZYRTPIPC_CMD_ID_PROC_BEGIN 0x03010000u
#define ZYRTPIPC_CMD_ID_PROC_END 0x03020000u

#define ZYRTPIPC_FIELDS_PROC_BEGIN(F)  \
    F(NTS, app_log_path)               \
    F(Uint32, app_log_level)           \
    F(Uint64, app_log_rolling_fsize)   \
    F(Uint32, app_log_rolling_backups) \
    F(NTS, host_char_encoding)         \
    F(Bool, investigation)             \
    F(Bool, term_proxy_log)            \
    F(Bool, ipc_log)                   \
    F(Uint32, term_proxy_log_keep_time)

extern "C" {
ZYRTPIPC_DECLARE_COMMAND(CmdReqProcBegin, __ZYRTPIPC_CMD_REQ_PROC_BEGIN, CmdReqProc, ZYRTPIPC_FIELDS_PROC_BEGIN)
ZYRTPIPC_DECLARE_COMMAND(CmdRespProcBegin, __ZYRTPIPC_CMD_RESP_PROC_BEGIN, CmdRespProc, ZYRTPIPC_FIELDS_NONE)
ZYRTPIPC_DECLARE_COMMAND(CmdReqProcEnd, __ZYRTPIPC_CMD_REQ_PROC_END, CmdReqProc, ZYRTPIPC_FIELDS_NONE)
ZYRTPIPC_DECLARE_COMMAND(CmdRespProcEnd, __ZYRTPIPC_CMD_RESP_PROC_END, CmdRespProc, ZYRTPIPC_FIELDS_NONE)
}  // extern "C"
