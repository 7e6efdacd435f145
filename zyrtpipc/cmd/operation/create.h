#pragma once
// The operation-create commands other than the transfer's: remove, raw
// listing, make directory, print and change working directory, rename,
// link, change attributes and the remote-initiated transfer ("rop"). Each
// request is the operation-create group and the kind's fields; each
// response the operation response head naming the new operation. The rop
// nests a whole transfer-create request (and in its response a transfer
// response head) inline, without constructed elements of their own.
#include "zyrtpipc/cmd/operation/create_transfer.h"

#define ZYRTPIPC_CMD_ID_OPERATION_CREATE_REMOVE 0x02010200u
#define ZYRTPIPC_CMD_ID_OPERATION_CREATE_LISTRAW 0x02010300u
#define ZYRTPIPC_CMD_ID_OPERATION_CREATE_MKD 0x02010400u
#define ZYRTPIPC_CMD_ID_OPERATION_CREATE_PWD 0x02010500u
#define ZYRTPIPC_CMD_ID_OPERATION_CREATE_CWD 0x02010600u
#define ZYRTPIPC_CMD_ID_OPERATION_CREATE_RENAME 0x02010700u
#define ZYRTPIPC_CMD_ID_OPERATION_CREATE_LINK 0x02010800u
#define ZYRTPIPC_CMD_ID_OPERATION_CREATE_CHATTR 0x02010900u
#define ZYRTPIPC_CMD_ID_OPERATION_CREATE_ROP 0x02010A00u

#define ZYRTPIPC_FIELDS_OPERATION_CREATE_REMOVE(F) \
    F(Bool, force)                                 \
    F(Bool, recursive)                             \
    F(Bool, remove_empty_dirs)                     \
    F(Bool, prompt_every)                          \
    F(Bool, prompt_once)                           \
    F(NormalSeqNTS, targets)
#define ZYRTPIPC_FIELDS_OPERATION_CREATE_LISTRAW(F) \
    F(Bool, query_command_name)                     \
    F(NTS, command_options)                         \
    F(NormalSeqNTS, paths)
#define ZYRTPIPC_FIELDS_OPERATION_CREATE_MKD(F) \
    F(Bool, parents)                            \
    F(NormalSeqNTS, paths)
#define ZYRTPIPC_FIELDS_OPERATION_CREATE_PWD(F) \
    F(Bool, logical)                            \
    F(Bool, physical)
#define ZYRTPIPC_FIELDS_OPERATION_CREATE_CWD(F) F(NTS, new_work_dir)
#define ZYRTPIPC_FIELDS_OPERATION_CREATE_RENAME(F) \
    F(Bool, force)                                 \
    F(Bool, interactive)                           \
    F(Bool, no_overwrite)                          \
    F(NTS, destination)                            \
    F(NormalSeqNTS, sources)
#define ZYRTPIPC_FIELDS_OPERATION_CREATE_LINK(F)        \
    F(Bool, force)                                      \
    F(Bool, interactive)                                \
    F(Bool, no_dereference)                             \
    F(Bool, symbolic)                                   \
    F(Bool, logical)                                    \
    F(Bool, physical)                                   \
    F(NormalSeqNTS, targets)                            \
    F(NTS, link_name_or_directory)                      \
    F(Bool, symlink_target_expand_relative_to_absolute) \
    F(Bool, symlink_target_accept_expand_relative_to_absolute)
#define ZYRTPIPC_FIELDS_OPERATION_CREATE_CHATTR(F) \
    F(Bool, no_dereference)                        \
    F(Bool, ignore_link)                           \
    F(Bool, recursive)                             \
    F(Bool, follow_cmd_link_dir)                   \
    F(Bool, follow_all)                            \
    F(Bool, no_follow)                             \
    F(Bool, use_mode_subst)                        \
    F(Bool, use_mode_plus)                         \
    F(Bool, use_mode_minus)                        \
    F(Uint32, mode_subst)                          \
    F(Uint32, mode_plus)                           \
    F(Uint32, mode_minus)                          \
    F(Bool, use_owner_uid_num)                     \
    F(Bool, use_owner_gid_num)                     \
    F(Bool, use_owner_uid_str)                     \
    F(Bool, use_owner_gid_str)                     \
    F(Uint32, uid_num)                             \
    F(Uint32, gid_num)                             \
    F(NTS, uid_str)                                \
    F(NTS, gid_str)                                \
    F(NormalSeqNTS, paths)
#define ZYRTPIPC_FIELD_TYPE_TransferRequest __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER
#define ZYRTPIPC_FIELD_TYPE_TransferResponse __ZYRTPIPC_CMD_RESP_OPERATION_CREATE_TRANSFER
#define ZYRTPIPC_FIELDS_OPERATION_CREATE_ROP(F) \
    F(Bool, use_transfer)                       \
    F(TransferRequest, transfer)
#define ZYRTPIPC_FIELDS_OPERATION_CREATE_ROP_RESPONSE(F) \
    F(Bool, use_transfer)                                \
    F(TransferResponse, transfer)

#define ZYRTPIPC_DECLARE_OPERATION_CREATE_PAIR(Stem, STRUCT)                                   \
    ZYRTPIPC_DECLARE_COMMAND(CmdReq##Stem, __ZYRTPIPC_CMD_REQ_##STRUCT, CmdReqOperationCreate, \
                             ZYRTPIPC_FIELDS_##STRUCT)                                         \
    ZYRTPIPC_DECLARE_COMMAND(CmdResp##Stem, __ZYRTPIPC_CMD_RESP_##STRUCT, CmdRespOperation, ZYRTPIPC_FIELDS_NONE)

extern "C" {
ZYRTPIPC_DECLARE_OPERATION_CREATE_PAIR(OperationCreateRemove, OPERATION_CREATE_REMOVE)
ZYRTPIPC_DECLARE_OPERATION_CREATE_PAIR(OperationCreateListRaw, OPERATION_CREATE_LISTRAW)
ZYRTPIPC_DECLARE_OPERATION_CREATE_PAIR(OperationCreateMkd, OPERATION_CREATE_MKD)
ZYRTPIPC_DECLARE_OPERATION_CREATE_PAIR(OperationCreatePwd, OPERATION_CREATE_PWD)
ZYRTPIPC_DECLARE_OPERATION_CREATE_PAIR(OperationCreateCwd, OPERATION_CREATE_CWD)
ZYRTPIPC_DECLARE_OPERATION_CREATE_PAIR(OperationCreateRename, OPERATION_CREATE_RENAME)
ZYRTPIPC_DECLARE_OPERATION_CREATE_PAIR(OperationCreateLink, OPERATION_CREATE_LINK)
ZYRTPIPC_DECLARE_OPERATION_CREATE_PAIR(OperationCreateChattr, OPERATION_CREATE_CHATTR)
ZYRTPIPC_DECLARE_COMMAND(CmdReqOperationCreateRop, __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_ROP, CmdReqOperationCreate,
                         ZYRTPIPC_FIELDS_OPERATION_CREATE_ROP)
ZYRTPIPC_DECLARE_COMMAND(CmdRespOperationCreateRop, __ZYRTPIPC_CMD_RESP_OPERATION_CREATE_ROP, CmdRespOperation,
                         ZYRTPIPC_FIELDS_OPERATION_CREATE_ROP_RESPONSE)
}  // extern "C"
