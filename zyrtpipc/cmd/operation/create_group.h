#pragma once
// The operation-create group: the operation request head (terminal id,
// operation id 0) and the 30 settings every operation-create request
// carries before the kind's own.
#include "zyrtpipc/cmd/command.h"

#define ZYRTPIPC_FIELDS_OPERATION_CREATE_COMMON(F)     \
    F(Uint64, buffer_size)                             \
    F(Uint64, maximum_file_size_to_send)               \
    F(Uint64, maximum_file_size_to_recv)               \
    F(Uint64, initial_header_block_size)               \
    F(Uint64, initial_content_block_size)              \
    F(Uint64, maximum_header_block_size)               \
    F(Uint64, maximum_content_block_size)              \
    F(Uint32, maximum_number_of_files_once)            \
    F(Bool, use_file_lock)                             \
    F(Uint32, file_lock_retries)                       \
    F(Uint32, file_lock_retry_interval)                \
    F(Bool, no_application_io)                         \
    F(Uint32, no_application_io_number_of_files)       \
    F(Uint64, no_application_io_file_size)             \
    F(Bool, validate_doc_point_canonical)              \
    F(Bool, use_atomic_like_saving)                    \
    F(Bool, exchange_atomic_like_saving_params)        \
    F(NTS, atomic_like_saving_prefix)                  \
    F(NTS, atomic_like_saving_suffix)                  \
    F(Uint16, atomic_like_saving_random_prefix_length) \
    F(Uint16, atomic_like_saving_random_suffix_length) \
    F(NTS, atomic_like_saving_temp_dir)                \
    F(NTS, atomic_like_saving_part_dir)                \
    F(Uint64, atomic_like_saving_threshold)            \
    F(Bool, atomic_like_saving_keep_on_abort)          \
    F(Bool, atomic_like_saving_keep_on_part_dir)       \
    F(Bool, atomic_like_saving_overwrite_temp_file)    \
    F(Uint32, run_time_limit)                          \
    F(Tm, run_until)                                   \
    F(Bool, no_content_tx)

extern "C" {

typedef struct __ZYRTPIPC_CMD_REQ_OPERATION_CREATE {
    __ZYRTPIPC_CMD_REQ_OPERATION operation;
    ZYRTPIPC_FIELDS_OPERATION_CREATE_COMMON(ZYRTPIPC_FIELD_MEMBER)
} __ZYRTPIPC_CMD_REQ_OPERATION_CREATE;

int _ZYRTPIPC_CmdReqOperationCreateConstruct(__ZYRTPIPC_CMD_REQ_OPERATION_CREATE* group, uint32_t cmdId);
void _ZYRTPIPC_CmdReqOperationCreateDestruct(__ZYRTPIPC_CMD_REQ_OPERATION_CREATE* group);
int _ZYRTPIPC_send_CmdReqOperationCreate(ZYRTPIPC_FILTER* filter, const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE* group);
int _ZYRTPIPC_recv_CmdReqOperationCreate(ZYRTPIPC_FILTER* filter, __ZYRTPIPC_CMD_REQ_OPERATION_CREATE* group,
                                         const __ZYRTPIPC_CMD_REQ* given);

}  // extern "C"
