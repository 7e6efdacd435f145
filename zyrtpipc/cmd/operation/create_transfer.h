#pragma once
// Transfer-create: an upload, a download or a local copy with every
// transfer option, 125 fields after the operation-create group. The response
// is the operation response head; its operation id names the new transfer.
#include "zyrtpipc/cmd/operation/create_group.h"

#define ZYRTPIPC_CMD_ID_OPERATION_CREATE_TRANSFER 0x02010100u

#define ZYRTPIPC_FIELDS_OPERATION_CREATE_TRANSFER(F)    \
    F(Uint32, copy_mode)                                \
    F(Uint32, overwrite_mode)                           \
    F(Uint32, fail_action)                              \
    F(Bool, any_dirs)                                   \
    F(Bool, check_archive)                              \
    F(Bool, copy_in_recursive)                          \
    F(Bool, no_copy_directory_start_in_dot)             \
    F(Bool, no_copy_file_start_in_dot)                  \
    F(Bool, no_copy_empty_directory)                    \
    F(Bool, no_copy_empty_file)                         \
    F(Bool, no_dead_symbolic_link)                      \
    F(Bool, copy_hidden)                                \
    F(Bool, copy_symbolic_link)                         \
    F(Bool, follow_symbolic_link)                       \
    F(Bool, dereference_source)                         \
    F(Bool, preserve_permission)                        \
    F(Bool, preserve_win32_read_only)                   \
    F(Bool, regex)                                      \
    F(Bool, resuming)                                   \
    F(NTS, resuming_info_path)                          \
    F(Bool, no_session_io)                              \
    F(Bool, verify_payload)                             \
    F(Bool, source_appendable)                          \
    F(Bool, no_dir_create_by_src_dir_name)              \
    F(Bool, skip_zyr_file)                              \
    F(Bool, notify_ack_seq)                             \
    F(NTS, destination_host)                            \
    F(Uint16, destination_port)                         \
    F(NTS, destination_path)                            \
    F(NTS, source_host)                                 \
    F(Uint16, source_port)                              \
    F(NormalSeqNTS, source_paths)                       \
    F(Bool, sync_ex)                                    \
    F(Bool, sync_ex_rsync_compat)                       \
    F(Bool, sync_ex_rsync_compat_log_verbosity)         \
    F(Bool, sync_ex_rsync_compat_log_quiet)             \
    F(NTS, sync_ex_rsync_compat_log_info_flags)         \
    F(NTS, sync_ex_rsync_compat_log_debug_flags)        \
    F(NTS, sync_ex_rsync_compat_log_out_format)         \
    F(Bool, sync_ex_rsync_compat_log_human_readable)    \
    F(Bool, sync_ex_rsync_compat_log_stats)             \
    F(Bool, sync_ex_rsync_compat_log_progress)          \
    F(NTS, sync_ex_rsync_compat_log_file)               \
    F(Bool, sync_ex_include_modified_newer)             \
    F(Bool, sync_ex_include_modified_ident)             \
    F(Bool, sync_ex_include_modified_older)             \
    F(Bool, sync_ex_include_size_ident)                 \
    F(Bool, sync_ex_include_size_different)             \
    F(Bool, sync_ex_and_includes)                       \
    F(Bool, sync_ex_exclude_modified_size_ident)        \
    F(Bool, sync_ex_exclude_modified_newer)             \
    F(Bool, sync_ex_exclude_modified_ident)             \
    F(Bool, sync_ex_exclude_modified_older)             \
    F(Bool, sync_ex_exclude_size_ident)                 \
    F(Bool, sync_ex_exclude_size_different)             \
    F(Bool, sync_ex_use_checksum)                       \
    F(Uint64, sync_ex_minimum_file_size)                \
    F(Uint64, sync_ex_maximum_file_size)                \
    F(Bool, sync_ex_ignore_new)                         \
    F(Bool, sync_ex_ignore_existing)                    \
    F(Bool, sync_ex_delete_extraneous_from_destination) \
    F(Bool, sync_ex_delete_during)                      \
    F(Bool, sync_ex_delete_before)                      \
    F(Bool, sync_ex_delete_delay)                       \
    F(Bool, sync_ex_delete_after)                       \
    F(Bool, sync_ex_force_delete_dir)                   \
    F(Uint32, sync_ex_number_of_maximum_deletion)       \
    F(NormalSeqNTS, filters)                            \
    F(Bool, sync_ex_safe_links)                         \
    F(Bool, sync_ex_devices)                            \
    F(Bool, sync_ex_specials)                           \
    F(Bool, sync_ex_super)                              \
    F(Bool, sync_ex_no_super)                           \
    F(Bool, sync_ex_dirs)                               \
    F(Bool, sync_ex_relative)                           \
    F(Bool, sync_ex_no_implied_dirs)                    \
    F(NTS, sync_ex_files_from)                          \
    F(Bool, sync_ex_backup)                             \
    F(NTS, sync_ex_backup_dir)                          \
    F(NTS, sync_ex_backup_suffix)                       \
    F(Bool, sync_ex_inplace)                            \
    F(Bool, sync_ex_partial)                            \
    F(NTS, sync_ex_partial_dir)                         \
    F(Bool, sync_ex_whole_file)                         \
    F(Bool, sync_ex_make_filelinks)                     \
    F(Bool, sync_ex_make_dirlinks)                      \
    F(Bool, sync_ex_copy_unsafe_links)                  \
    F(Bool, sync_ex_keep_dirlinks)                      \
    F(NTS, sync_ex_temp_dir)                            \
    F(Bool, preserve_permission_mode)                   \
    F(Bool, preserve_permission_owner_group)            \
    F(Bool, preserve_permission_timestamps)             \
    F(Bool, preserve_permission_win32_attrs)            \
    F(Bool, preserve_permission_timestamps_no_dir)      \
    F(Bool, preserve_permission_timestamps_on_dir_exit) \
    F(Bool, preserve_executability)                     \
    F(Bool, preserve_owner)                             \
    F(Bool, preserve_group)                             \
    F(Bool, preserve_modified)                          \
    F(Bool, preserve_accessed)                          \
    F(Bool, preserve_created)                           \
    F(Bool, preserve_by_names)                          \
    F(Bool, preserve_modified_for_dir)                  \
    F(Bool, preserve_modified_for_link)                 \
    F(Bool, use_mode_plus)                              \
    F(Bool, use_mode_minus)                             \
    F(Bool, use_mode_dir_plus)                          \
    F(Bool, use_mode_dir_minus)                         \
    F(Uint32, mode_plus)                                \
    F(Uint32, mode_minus)                               \
    F(Uint32, mode_dir_plus)                            \
    F(Uint32, mode_dir_minus)                           \
    F(NTS, mode_modifiers)                              \
    F(Bool, use_owner_num)                              \
    F(Bool, use_group_num)                              \
    F(Bool, use_owner_name)                             \
    F(Bool, use_group_name)                             \
    F(Uint32, owner_num)                                \
    F(Uint32, group_num)                                \
    F(NTS, owner_name)                                  \
    F(NTS, group_name)                                  \
    F(NTS, usermap)                                     \
    F(NTS, groupmap)                                    \
    F(Bool, use_file_filter)                            \
    F(Bool, ahead_listing)

extern "C" {
ZYRTPIPC_DECLARE_COMMAND(CmdReqOperationCreateTransfer, __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER,
                         CmdReqOperationCreate, ZYRTPIPC_FIELDS_OPERATION_CREATE_TRANSFER)
ZYRTPIPC_DECLARE_COMMAND(CmdRespOperationCreateTransfer, __ZYRTPIPC_CMD_RESP_OPERATION_CREATE_TRANSFER,
                         CmdRespOperation, ZYRTPIPC_FIELDS_NONE)
}  // extern "C"
