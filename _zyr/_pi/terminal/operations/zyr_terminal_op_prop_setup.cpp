#include "_zyr/_pi/terminal/operations/zyr_terminal_op_prop_setup.h"

#include <time.h>

#include <memory>

#include "_zyr/_pi/terminal/ZyrTerminalProxyPropertyField.h"
#include "engine/tools-api/settings/ZyrTerminalChangeAttributeOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalChangeWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalLinkOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalListRawOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalMakeDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalPrintWorkingDirectoryOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRemoteOperationOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRemoveOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalRenameOperationProperties.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"

namespace _zyr::_pi::terminal {

namespace {

constexpr const char* OP_TAG = "_zyr/_pi/terminal/zyr_terminal_op";

template <class T>
T valueOr(const auto& field, T fallback) {
    return isFieldSet(field) ? static_cast<T>(fieldValue(field)) : fallback;
}

void applyNoApplicationIO(zyr::terminal::ZyrTerminalOperationProperties* props,
                          const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE* r) {
    if (isFieldSet(r->no_application_io)) {
        props->setNoApplicationIO(r->no_application_io.value != 0,
                                  valueOr<uint32_t>(r->no_application_io_number_of_files, 0),
                                  valueOr<int64_t>(r->no_application_io_file_size, 0), 0);
    }
    traceField(OP_TAG, "no_application_io", r->no_application_io);
    traceField(OP_TAG, "no_application_io_number_of_files", r->no_application_io_number_of_files);
    traceField(OP_TAG, "no_application_io_file_size", r->no_application_io_file_size);
}

void applyAtomicLikeSaving(zyr::terminal::ZyrTerminalOperationProperties* props,
                           const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE* r) {
    if (isFieldSet(r->use_atomic_like_saving)) {
        props->setAtomicLikeSaving(r->use_atomic_like_saving.value != 0,
                                   valueOr<bool>(r->exchange_atomic_like_saving_params, false),
                                   valueOr<std::string>(r->atomic_like_saving_prefix, ""),
                                   valueOr<std::string>(r->atomic_like_saving_suffix, ""),
                                   valueOr<uint16_t>(r->atomic_like_saving_random_prefix_length, 0),
                                   valueOr<uint16_t>(r->atomic_like_saving_random_suffix_length, 0),
                                   valueOr<std::string>(r->atomic_like_saving_temp_dir, ""),
                                   valueOr<std::string>(r->atomic_like_saving_part_dir, ""),
                                   valueOr<int64_t>(r->atomic_like_saving_threshold, 0),
                                   valueOr<bool>(r->atomic_like_saving_keep_on_abort, false),
                                   valueOr<bool>(r->atomic_like_saving_keep_on_part_dir, false));
    }
    traceField(OP_TAG, "use_atomic_like_saving", r->use_atomic_like_saving);
    traceField(OP_TAG, "exchange_atomic_like_saving_params", r->exchange_atomic_like_saving_params);
    traceField(OP_TAG, "atomic_like_saving_prefix", r->atomic_like_saving_prefix);
    traceField(OP_TAG, "atomic_like_saving_suffix", r->atomic_like_saving_suffix);
    traceField(OP_TAG, "atomic_like_saving_random_prefix_length", r->atomic_like_saving_random_prefix_length);
    traceField(OP_TAG, "atomic_like_saving_random_suffix_length", r->atomic_like_saving_random_suffix_length);
    traceField(OP_TAG, "atomic_like_saving_temp_dir", r->atomic_like_saving_temp_dir);
    traceField(OP_TAG, "atomic_like_saving_part_dir", r->atomic_like_saving_part_dir);
    traceField(OP_TAG, "atomic_like_saving_threshold", r->atomic_like_saving_threshold);
    traceField(OP_TAG, "atomic_like_saving_keep_on_abort", r->atomic_like_saving_keep_on_abort);
    traceField(OP_TAG, "atomic_like_saving_keep_on_part_dir", r->atomic_like_saving_keep_on_part_dir);
}

void applyRunUntil(zyr::terminal::ZyrTerminalOperationProperties* props, const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE* r) {
    if (!isFieldSet(r->run_until)) return;
    const ZYRTPIPC_TM& t = r->run_until.value;
    struct tm time {};
    time.tm_sec = t.tm_sec;
    time.tm_min = t.tm_min;
    time.tm_hour = t.tm_hour;
    time.tm_mday = t.tm_mday;
    time.tm_mon = t.tm_mon;
    time.tm_year = t.tm_year;
    time.tm_wday = t.tm_wday;
    time.tm_yday = t.tm_yday;
    time.tm_isdst = t.tm_isdst;
    time.tm_gmtoff = static_cast<long>(t.tm_gmtoff);
    time.tm_zone = nullptr;
    props->setRunUntil(&time);
}

// The kind's frame: the "prop_setup" line, its list, the common part, its
// own fields.
template <class Props, class Request, class List, class Own>
uint16_t setupKind(const char* tag, Props* props, const Request* request, List&& list, Own&& own) {
    if (props == nullptr || request == nullptr) return 22;
    ZYRTP_TRACE(tag, "prop_setup");
    list();
    uint16_t result = zyr_terminal_op_prop_setup(props, &request->head);
    if (result != 0) return result;
    own();
    return 0;
}

}  // namespace

uint16_t zyr_terminal_op_prop_setup(zyr::terminal::ZyrTerminalOperationProperties* props,
                                    const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE* r) {
    if (props == nullptr || r == nullptr) return 22;
    ZYRTP_APPLY_FIELD(OP_TAG, props, r, buffer_size, setBufferSize);
    ZYRTP_APPLY_FIELD(OP_TAG, props, r, maximum_file_size_to_send, setMaximumFileSizeToSend);
    ZYRTP_APPLY_FIELD(OP_TAG, props, r, maximum_file_size_to_recv, setMaximumFileSizeToRecv);
    ZYRTP_APPLY_FIELD(OP_TAG, props, r, initial_header_block_size, setInitialHeaderBlockSize);
    ZYRTP_APPLY_FIELD(OP_TAG, props, r, initial_content_block_size, setInitialContentBlockSize);
    ZYRTP_APPLY_FIELD(OP_TAG, props, r, maximum_header_block_size, setMaximumHeaderBlockSize);
    ZYRTP_APPLY_FIELD(OP_TAG, props, r, maximum_content_block_size, setMaximumContentBlockSize);
    ZYRTP_APPLY_FIELD(OP_TAG, props, r, maximum_number_of_files_once, setMaximumNumberOfFilesOnce);
    ZYRTP_APPLY_FIELD(OP_TAG, props, r, use_file_lock, setUseFileLock);
    ZYRTP_APPLY_FIELD(OP_TAG, props, r, file_lock_retries, setFileLockRetries);
    ZYRTP_APPLY_FIELD(OP_TAG, props, r, file_lock_retry_interval, setFileLockRetryInterval);
    applyNoApplicationIO(props, r);
    ZYRTP_APPLY_FIELD(OP_TAG, props, r, no_content_tx, setNoContentTransmission);
    ZYRTP_APPLY_FIELD(OP_TAG, props, r, validate_doc_point_canonical, setValidateDocumentPointInCanonical);
    applyAtomicLikeSaving(props, r);
    ZYRTP_APPLY_FIELD(OP_TAG, props, r, atomic_like_saving_overwrite_temp_file,
                      setAtomicLikeSavingOverwriteTemporaryFile);
    if (isFieldSet(r->run_time_limit)) props->setRunTimeLimitation(static_cast<int32_t>(r->run_time_limit.value));
    ZYRTP_TRACE(OP_TAG, "run_time_limit : %d(%d)", static_cast<int32_t>(r->run_time_limit.value),
                r->run_time_limit.unset);
    applyRunUntil(props, r);
    return 0;
}

uint16_t zyr_terminal_chattr_prop_setup(zyr::terminal::ZyrTerminalChangeAttributeOperationProperties* p,
                                        const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_CHATTR* r) {
    constexpr const char* TAG = "_zyr/_pi/terminal/zyr_terminal_chattr";
    return setupKind(
        TAG, p, r, [&] { applyList(TAG, "paths[%d] : %s", r->paths, [&](const std::string& s) { p->addPath(s); }); },
        [&] {
            ZYRTP_APPLY_FIELD(TAG, p, r, no_dereference, setNoDereference);
            ZYRTP_APPLY_FIELD(TAG, p, r, ignore_link, setIgnoreLink);
            ZYRTP_APPLY_FIELD(TAG, p, r, recursive, setRecursive);
            ZYRTP_APPLY_FIELD(TAG, p, r, follow_cmd_link_dir, setFollowCmdLinkDir);
            ZYRTP_APPLY_FIELD(TAG, p, r, follow_all, setFollowAll);
            ZYRTP_APPLY_FIELD(TAG, p, r, no_follow, setNoFollow);
            ZYRTP_APPLY_FIELD(TAG, p, r, use_mode_subst, setUsingModeSubstitute);
            ZYRTP_APPLY_FIELD(TAG, p, r, use_mode_plus, setUsingModePlus);
            ZYRTP_APPLY_FIELD(TAG, p, r, use_mode_minus, setUsingModeMinus);
            ZYRTP_APPLY_FIELD(TAG, p, r, mode_subst, setModesSubstitute);
            ZYRTP_APPLY_FIELD(TAG, p, r, mode_plus, setModesPlus);
            ZYRTP_APPLY_FIELD(TAG, p, r, mode_minus, setModesMinus);
            ZYRTP_APPLY_FIELD(TAG, p, r, use_owner_uid_num, setUsingOwnerUidNumber);
            ZYRTP_APPLY_FIELD(TAG, p, r, use_owner_gid_num, setUsingOwnerGidNumber);
            ZYRTP_APPLY_FIELD(TAG, p, r, use_owner_uid_str, setUsingOwnerUidString);
            ZYRTP_APPLY_FIELD(TAG, p, r, use_owner_gid_str, setUsingOwnerGidString);
            ZYRTP_APPLY_FIELD(TAG, p, r, uid_num, setUidNumber);
            ZYRTP_APPLY_FIELD(TAG, p, r, gid_num, setGidNumber);
            ZYRTP_APPLY_FIELD(TAG, p, r, uid_str, setUidString);
            ZYRTP_APPLY_FIELD(TAG, p, r, gid_str, setGidString);
        });
}

uint16_t zyr_terminal_cwd_prop_setup(zyr::terminal::ZyrTerminalChangeWorkingDirectoryOperationProperties* p,
                                     const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_CWD* r) {
    constexpr const char* TAG = "_zyr/_pi/terminal/zyr_terminal_cwd";
    return setupKind(
        TAG, p, r, [] {}, [&] { ZYRTP_APPLY_FIELD(TAG, p, r, new_work_dir, setNewWorkingDirectory); });
}

uint16_t zyr_terminal_link_prop_setup(zyr::terminal::ZyrTerminalLinkOperationProperties* p,
                                      const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_LINK* r) {
    constexpr const char* TAG = "_zyr/_pi/terminal/zyr_terminal_link";
    return setupKind(
        TAG, p, r, [&] { applyList(TAG, "targets[%d]%s", r->targets, [&](const std::string& s) { p->addTarget(s); }); },
        [&] {
            ZYRTP_APPLY_FIELD(TAG, p, r, force, setForce);
            ZYRTP_APPLY_FIELD(TAG, p, r, interactive, setInteractive);
            ZYRTP_APPLY_FIELD(TAG, p, r, no_dereference, setNoDereference);
            ZYRTP_APPLY_FIELD(TAG, p, r, symbolic, setSymbolic);
            ZYRTP_APPLY_FIELD(TAG, p, r, logical, setLogical);
            ZYRTP_APPLY_FIELD(TAG, p, r, physical, setPhysical);
            ZYRTP_APPLY_FIELD(TAG, p, r, link_name_or_directory, setLinkNameOrDirectory);
            ZYRTP_APPLY_FIELD(TAG, p, r, symlink_target_expand_relative_to_absolute,
                              setSymlinkTargetExpandRelativeToAbsolute);
            ZYRTP_APPLY_FIELD(TAG, p, r, symlink_target_accept_expand_relative_to_absolute,
                              setSymlinkTargetAcceptExpandRelativeToAbsolute);
        });
}

uint16_t zyr_terminal_listraw_prop_setup(zyr::terminal::ZyrTerminalListRawOperationProperties* p,
                                         const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_LISTRAW* r) {
    constexpr const char* TAG = "_zyr/_pi/terminal/zyr_terminal_listraw";
    return setupKind(
        TAG, p, r, [&] { applyList(TAG, "paths[%d]%s", r->paths, [&](const std::string& s) { p->addPath(s); }); },
        [&] {
            ZYRTP_APPLY_FIELD(TAG, p, r, query_command_name, setQueryCommandName);
            ZYRTP_APPLY_FIELD(TAG, p, r, command_options, setCommandOptions);
        });
}

uint16_t zyr_terminal_mkd_prop_setup(zyr::terminal::ZyrTerminalMakeDirectoryOperationProperties* p,
                                     const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_MKD* r) {
    constexpr const char* TAG = "_zyr/_pi/terminal/zyr_terminal_mkd";
    return setupKind(
        TAG, p, r, [&] { applyList(TAG, "paths[%d]%s", r->paths, [&](const std::string& s) { p->addPath(s); }); },
        [&] { ZYRTP_APPLY_FIELD(TAG, p, r, parents, setParents); });
}

uint16_t zyr_terminal_pwd_prop_setup(zyr::terminal::ZyrTerminalPrintWorkingDirectoryOperationProperties* p,
                                     const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_PWD* r) {
    constexpr const char* TAG = "_zyr/_pi/terminal/zyr_terminal_pwd";
    return setupKind(
        TAG, p, r, [] {},
        [&] {
            ZYRTP_APPLY_FIELD(TAG, p, r, logical, setLogical);
            ZYRTP_APPLY_FIELD(TAG, p, r, physical, setPhysical);
        });
}

uint16_t zyr_terminal_remove_prop_setup(zyr::terminal::ZyrTerminalRemoveOperationProperties* p,
                                        const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_REMOVE* r) {
    constexpr const char* TAG = "_zyr/_pi/terminal/zyr_terminal_remove";
    return setupKind(
        TAG, p, r, [&] { applyList(TAG, "targets[%d]%s", r->targets, [&](const std::string& s) { p->addPath(s); }); },
        [&] {
            ZYRTP_APPLY_FIELD(TAG, p, r, force, setForce);
            ZYRTP_APPLY_FIELD(TAG, p, r, recursive, setRecursive);
            ZYRTP_APPLY_FIELD(TAG, p, r, remove_empty_dirs, setRemoveEmptyDirs);
            ZYRTP_APPLY_FIELD(TAG, p, r, prompt_every, setPromptEvery);
            ZYRTP_APPLY_FIELD(TAG, p, r, prompt_once, setPromptOnce);
        });
}

uint16_t zyr_terminal_rename_prop_setup(zyr::terminal::ZyrTerminalRenameOperationProperties* p,
                                        const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_RENAME* r) {
    constexpr const char* TAG = "_zyr/_pi/terminal/zyr_terminal_rename";
    return setupKind(
        TAG, p, r, [&] { applyList(TAG, "sources[%d]%s", r->sources, [&](const std::string& s) { p->addSource(s); }); },
        [&] {
            ZYRTP_APPLY_FIELD(TAG, p, r, force, setForce);
            ZYRTP_APPLY_FIELD(TAG, p, r, interactive, setInteractive);
            ZYRTP_APPLY_FIELD(TAG, p, r, no_overwrite, setNoOverwrite);
            ZYRTP_APPLY_FIELD(TAG, p, r, destination, setDestination);
        });
}

uint16_t zyr_terminal_rop_prop_setup(zyr::terminal::ZyrTerminalRemoteOperationOperationProperties* p,
                                     const __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_ROP* r) {
    constexpr const char* TAG = "_zyr/_pi/terminal/zyr_terminal_rop";
    uint16_t transferResult = 0;
    const uint16_t result = setupKind(
        TAG, p, r, [] {},
        [&] {
            // use_transfer writes no line of its own; the nested set-up
            // traces every field it reads. Its file-filter flag has no use
            // here: the peer's transfer asks the client nothing.
            if (!isFieldSet(r->use_transfer) || r->use_transfer.value == 0) return;
            using zyr::terminal::ZyrTerminalTransferOperationProperties;
            std::unique_ptr<ZyrTerminalTransferOperationProperties> transfer(
                ZyrTerminalTransferOperationProperties::createInstance());
            bool fileFilter = false;
            transferResult = zyr_terminal_transfer_prop_setup(transfer.get(), fileFilter, &r->transfer);
            if (transferResult == 0) p->setOperationProperties(*transfer);
        });
    return result != 0 ? result : transferResult;
}

}  // namespace _zyr::_pi::terminal
