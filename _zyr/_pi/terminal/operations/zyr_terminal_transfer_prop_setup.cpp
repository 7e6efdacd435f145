#include "_zyr/_pi/terminal/ZyrTerminalProxyPropertyField.h"
#include "_zyr/_pi/terminal/operations/zyr_terminal_op_prop_setup.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"

namespace _zyr::_pi::terminal {

namespace {

constexpr const char* TAG = "_zyr/_pi/terminal/zyr_terminal_transfer";

using Props = zyr::terminal::ZyrTerminalTransferOperationProperties;
using Request = __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER;

// A remote end: host and port together, or nothing (not even a line).
template <class Set>
void applyHost(const char* hostName, const ZYRTPIPC_DataArgNTS& host, const char* portName,
               const ZYRTPIPC_DataArgUint16& port, Set&& set) {
    if (!isFieldSet(host) || !isFieldSet(port)) return;
    ZYRTP_TRACE(TAG, "%s : %s(%d)", hostName, host.value, 0);
    ZYRTP_TRACE(TAG, "%s : %u(%d)", portName, port.value, port.unset);
    set(std::string(host.value), port.value);
}

void applyResuming(Props* p, const Request* r) {
    if (isFieldSet(r->resuming) && r->resuming.value != 0 && isFieldSet(r->resuming_info_path) &&
        r->resuming_info_path.value[0] != '\0') {
        p->setResuming(true, std::string(r->resuming_info_path.value), true);
    }
    ZYRTP_TRACE(TAG, "resuming : %d(%d)", r->resuming.value, r->resuming.unset != 0 ? 1 : 0);
    traceField(TAG, "resuming_info_path", r->resuming_info_path);
}

// How the copy walks, overwrites, resumes and reads its sources.
void applyCopyOptions(Props* p, const Request* r) {
    ZYRTP_APPLY_FIELD(TAG, p, r, copy_mode, setCopyMode);
    ZYRTP_APPLY_FIELD(TAG, p, r, overwrite_mode, setOverwriteMode);
    ZYRTP_APPLY_FIELD(TAG, p, r, fail_action, setFailAction);
    ZYRTP_APPLY_FIELD(TAG, p, r, any_dirs, setAnydirs);
    ZYRTP_APPLY_FIELD(TAG, p, r, check_archive, setCheckArchive);
    ZYRTP_APPLY_FIELD(TAG, p, r, copy_in_recursive, setCopyInRecursive);
    ZYRTP_APPLY_FIELD(TAG, p, r, no_copy_directory_start_in_dot, setNoCopyDirectoryStartInDot);
    ZYRTP_APPLY_FIELD(TAG, p, r, no_copy_file_start_in_dot, setNoCopyFileStartInDot);
    ZYRTP_APPLY_FIELD(TAG, p, r, no_copy_empty_directory, setNoCopyEmptyDirectory);
    ZYRTP_APPLY_FIELD(TAG, p, r, no_copy_empty_file, setNoCopyEmptyFile);
    ZYRTP_APPLY_FIELD(TAG, p, r, no_dead_symbolic_link, setNoDeadSymbolicLink);
    ZYRTP_APPLY_FIELD(TAG, p, r, copy_hidden, setCopyHidden);
    ZYRTP_APPLY_FIELD(TAG, p, r, copy_symbolic_link, setCopySymbolicLink);
    ZYRTP_APPLY_FIELD(TAG, p, r, follow_symbolic_link, setFollowSymbolicLink);
    ZYRTP_APPLY_FIELD(TAG, p, r, dereference_source, setDereferenceSource);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_permission, setPreservePermission);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_win32_read_only, setPreserveWin32ReadOnly);
    ZYRTP_APPLY_FIELD(TAG, p, r, regex, setRegex);
    applyResuming(p, r);
    ZYRTP_APPLY_FIELD(TAG, p, r, no_session_io, setNoSessionIO);
    ZYRTP_APPLY_FIELD(TAG, p, r, verify_payload, setVerifyPayload);
    ZYRTP_APPLY_FIELD(TAG, p, r, source_appendable, setSourceAppendable);
    ZYRTP_APPLY_FIELD(TAG, p, r, no_dir_create_by_src_dir_name, setNoDirectoryCreationBySourceDirectoryName);
    ZYRTP_APPLY_FIELD(TAG, p, r, skip_zyr_file, setSkipZyrFile);
    ZYRTP_APPLY_FIELD(TAG, p, r, notify_ack_seq, setNotifyAckSeq);
}

// The rsync-compatible options: its log, which files it takes, its
// deletions, links, backups and partial files.
void applySyncOptions(Props* p, const Request* r) {
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex, setSyncEx);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_rsync_compat, setSyncExRsyncCompatible);
    // The verbosity level travels as the byte of a bool element.
    if (isFieldSet(r->sync_ex_rsync_compat_log_verbosity)) {
        p->setSyncExRsyncCompatibleLogVerbosity(r->sync_ex_rsync_compat_log_verbosity.value);
    }
    ZYRTP_TRACE(TAG, "sync_ex_rsync_compat_log_verbosity : %u(%d)", r->sync_ex_rsync_compat_log_verbosity.value,
                r->sync_ex_rsync_compat_log_verbosity.unset);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_rsync_compat_log_quiet, setSyncExRsyncCompatibleLobQuiet);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_rsync_compat_log_info_flags, setSyncExRsyncCompatibleLogInfoFlags);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_rsync_compat_log_debug_flags, setSyncExRsyncCompatibleLogDebugFlags);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_rsync_compat_log_out_format, setSyncExRsyncCompatibleLogOutFormat);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_rsync_compat_log_human_readable, setSyncExRsyncCompatibleLogHumanReadable);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_rsync_compat_log_stats, setSyncExRsyncCompatibleLogStats);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_rsync_compat_log_progress, setSyncExRsyncCompatibleLogProgress);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_include_modified_newer, setSyncExIncludeModifiedNewer);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_include_modified_ident, setSyncExIncludeModifiedIdent);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_include_modified_older, setSyncExIncludeModifiedOlder);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_include_size_ident, setSyncExIncludeSizeIdent);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_include_size_different, setSyncExIncludeSizeDifferent);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_and_includes, setSyncExAndIncludes);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_exclude_modified_size_ident, setSyncExExcludeModifiedSizeIdent);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_exclude_modified_newer, setSyncExExcludeModifiedNewer);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_exclude_modified_ident, setSyncExExcludeModifiedIdent);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_exclude_modified_older, setSyncExExcludeModifiedOlder);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_exclude_size_different, setSyncExExcludeSizeDifferent);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_exclude_size_ident, setSyncExExcludeSizeIdent);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_use_checksum, setSyncExUseChecksum);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_minimum_file_size, setSyncExMinimumFileSize);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_maximum_file_size, setSyncExMaximumFileSize);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_ignore_new, setSyncExIgnoreNew);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_ignore_existing, setSyncExIgnoreExisting);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_delete_extraneous_from_destination, setSyncExDeleteExtraneousFromDestination);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_delete_during, setSyncExDeleteDuring);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_delete_before, setSyncExDeleteBefore);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_delete_delay, setSyncExDeleteDelay);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_delete_after, setSyncExDeleteAfter);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_force_delete_dir, setSyncExForceDeleteDir);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_number_of_maximum_deletion, setSyncExNumberOfMaximumDeletion);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_safe_links, setSyncExSafeLinks);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_devices, setSyncExDevices);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_specials, setSyncExSpecials);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_super, setSyncExSuper);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_no_super, setSyncExNoSuper);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_dirs, setSyncExDirsNoRecursive);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_relative, setSyncExRelative);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_no_implied_dirs, setSyncExNoImpliedDirs);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_files_from, setSyncExFilesFrom);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_backup, setSyncExBackup);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_backup_dir, setSyncExBackupDirectory);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_backup_suffix, setSyncExBackupSuffix);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_inplace, setSyncExInplace);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_partial, setSyncExPartial);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_partial_dir, setSyncExPartialDirectory);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_whole_file, setSyncExWholeFile);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_make_filelinks, setSyncExMakeFilelinks);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_make_dirlinks, setSyncExMakeDirlinks);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_copy_unsafe_links, setSyncExCopyUnsafeLinks);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_keep_dirlinks, setSyncExKeepDirlinks);
    ZYRTP_APPLY_FIELD(TAG, p, r, sync_ex_temp_dir, setSyncExTemporaryDirectory);
}

// What the copy keeps of the sources' attributes, and the modes, owners
// and maps it gives the files instead.
void applyAttributeOptions(Props* p, const Request* r) {
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_permission_mode, setPreservePermissionMode);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_permission_owner_group, setPreservePermissionOwnerGroup);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_permission_timestamps, setPreservePermissionTimestamps);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_permission_win32_attrs, setPreservePermissionWin32Attributes);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_permission_timestamps_no_dir, setPreservePermissionTimestampsNoDirectory);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_permission_timestamps_on_dir_exit,
                      setPreservePermissionTimestampsOnDirectoryExit);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_executability, setPreserveExecutability);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_owner, setPreserveOwner);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_group, setPreserveGroup);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_modified, setPreserveModified);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_accessed, setPreserveAccessed);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_created, setPreserveCreated);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_by_names, setPreserveByNames);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_modified_for_dir, setNotPreserveModifiedForDirectory);
    ZYRTP_APPLY_FIELD(TAG, p, r, preserve_modified_for_link, setNotPreserveModifiedForLink);
    ZYRTP_APPLY_FIELD(TAG, p, r, use_mode_plus, setUsingModePlus);
    ZYRTP_APPLY_FIELD(TAG, p, r, use_mode_minus, setUsingModeMinus);
    ZYRTP_APPLY_FIELD(TAG, p, r, use_mode_dir_plus, setUsingModeDirectoryPlus);
    ZYRTP_APPLY_FIELD(TAG, p, r, use_mode_dir_minus, setUsingModeDirectoryMinus);
    ZYRTP_APPLY_FIELD(TAG, p, r, mode_plus, setModePlus);
    ZYRTP_APPLY_FIELD(TAG, p, r, mode_minus, setModeMinus);
    ZYRTP_APPLY_FIELD(TAG, p, r, mode_dir_plus, setModeDirectoryPlus);
    ZYRTP_APPLY_FIELD(TAG, p, r, mode_dir_minus, setModeDirectoryMinus);
    ZYRTP_APPLY_FIELD(TAG, p, r, mode_modifiers, setModeModifiers);
    ZYRTP_APPLY_FIELD(TAG, p, r, use_owner_num, setUsingOwnerNumber);
    ZYRTP_APPLY_FIELD(TAG, p, r, use_group_num, setUsingGroupNumber);
    ZYRTP_APPLY_FIELD(TAG, p, r, use_owner_name, setUsingOwnerName);
    ZYRTP_APPLY_FIELD(TAG, p, r, use_group_name, setUsingGroupName);
    ZYRTP_APPLY_FIELD(TAG, p, r, owner_num, setOwnerNumber);
    ZYRTP_APPLY_FIELD(TAG, p, r, group_num, setGroupNumber);
    ZYRTP_APPLY_FIELD(TAG, p, r, owner_name, setOwnerName);
    ZYRTP_APPLY_FIELD(TAG, p, r, group_name, setGroupName);
    ZYRTP_APPLY_FIELD(TAG, p, r, usermap, setUsermap);
    ZYRTP_APPLY_FIELD(TAG, p, r, groupmap, setGroupmap);
}

}  // namespace

uint16_t zyr_terminal_transfer_prop_setup(Props* p, bool& fileFilter, const Request* r) {
    if (p == nullptr || r == nullptr) return 22;
    ZYRTP_TRACE(TAG, "prop_setup");
    applyHost("destination_host", r->destination_host, "destination_port", r->destination_port,
              [&](const std::string& host, uint16_t port) { p->setDestinationHost(host, port); });
    ZYRTP_APPLY_FIELD(TAG, p, r, destination_path, setDestination);
    applyHost("source_host", r->source_host, "source_port", r->source_port,
              [&](const std::string& host, uint16_t port) { p->setSourceHost(host, port); });
    applyList(TAG, "source_paths[%d]%s", r->source_paths, [&](const std::string& s) { p->addSource(s); });
    applyList(TAG, "filters[%d]%s", r->filters, [&](const std::string& s) { p->addSyncExFilter(s); });
    uint16_t result = zyr_terminal_op_prop_setup(p, &r->head);
    if (result != 0) return result;

    applyCopyOptions(p, r);
    applySyncOptions(p, r);
    applyAttributeOptions(p, r);
    traceField(TAG, "use_file_filter", r->use_file_filter);
    ZYRTP_APPLY_FIELD(TAG, p, r, ahead_listing, setAheadListing);
    fileFilter = isFieldSet(r->use_file_filter) && r->use_file_filter.value != 0;
    return 0;
}

}  // namespace _zyr::_pi::terminal
