#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "_zyr/_pi/terminal/operations/zyr_terminal_op_prop_setup.h"
#include "_zyr/_pi/terminal/tests/ProxyChannel.h"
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
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::_pi::terminal {
namespace zyr_terminal_prop_setup_test {

using zyr::terminal::ZyrTerminalTransferOperationProperties;
using Transfer = __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER;

template <class Arg, class V>
void set(Arg& field, V value) {
    field.unset = 0;
    field.value = value;
}
inline void set(ZYRTPIPC_DataArgNTS& field, const char* text) {
    ASSERT_EQ(ZYRTPIPC_DataArgNTSSetValue(&field, text), 0);
}
inline void add(ZYRTPIPC_DataArgNormalSeqNTS& list, const char* text) {
    ASSERT_EQ(ZYRTPIPC_DataArgNormalSeqNTSAddValue(&list, text), 0);
}

struct TransferFixture : ::testing::Test {
    zyrtptest::TraceCapture trace;
    Transfer* request = ZYRTPIPC_CreateCmdReqOperationCreateTransfer();
    std::unique_ptr<ZyrTerminalTransferOperationProperties> props{
        ZyrTerminalTransferOperationProperties::createInstance()};
    std::unique_ptr<ZyrTerminalTransferOperationProperties> defaults{
        ZyrTerminalTransferOperationProperties::createInstance()};
    bool fileFilter = true;

    ~TransferFixture() override { ZYRTPIPC_ReleaseCmdReqOperationCreateTransfer(request); }
    uint16_t setup() { return zyr_terminal_transfer_prop_setup(props.get(), fileFilter, request); }
};

TEST_F(TransferFixture, AnUnsetRequestLeavesEveryDefaultAndTracesEveryField) {
    ASSERT_EQ(setup(), 0);
    EXPECT_FALSE(fileFilter);
#define ZYRTPTEST_SAME(type, field, getter, setter, initial) EXPECT_EQ(props->getter(), defaults->getter()) << #getter;
    ZYR_TRANSFER_OPTIONS(ZYRTPTEST_SAME)
    ZYR_OPERATION_OPTIONS(ZYRTPTEST_SAME)
#undef ZYRTPTEST_SAME
    EXPECT_EQ(props->getCopyMode(), defaults->getCopyMode());
    EXPECT_EQ(props->getOverwriteMode(), defaults->getOverwriteMode());
    EXPECT_EQ(props->getNumberOfSources(), 0u);
    EXPECT_EQ(props->getDestinationPath(), "");
    EXPECT_FALSE(props->isResuming());
    EXPECT_FALSE(props->isNoApplicationIO());
    EXPECT_FALSE(props->isUseAtomicLikeSaving());
    EXPECT_EQ(props->getAtomicLikeSavingSuffix(), defaults->getAtomicLikeSavingSuffix());
    struct tm until {};
    EXPECT_FALSE(props->queryRunUntil(&until));
    // An unset number prints the structure's zero value with the flag 1.
    EXPECT_TRUE(trace.contains("zyr_terminal_transfer: copy_mode : 0(1)"));
    EXPECT_TRUE(trace.contains("zyr_terminal_op: buffer_size : 0(1)"));
    EXPECT_TRUE(trace.contains("zyr_terminal_transfer: destination_path : null(1)"));
    EXPECT_FALSE(trace.contains("destination_host"));
    EXPECT_FALSE(trace.contains("sync_ex_rsync_compat_log_file"));
    EXPECT_TRUE(trace.contains("use_file_filter : 0(1)"));
}

// One row per field: set it in the request, check the property it reaches.
struct FieldRow {
    const char* name;
    std::function<void(Transfer*)> fill;
    std::function<bool(const ZyrTerminalTransferOperationProperties&)> applied;
};

#define ZYRTPTEST_BOOL(field, getter)                                                                    \
    FieldRow {                                                                                           \
#field, [](Transfer * r) { set(r->field, 1); }, [](const auto& p) { return p.getter() == true; } \
    }
#define ZYRTPTEST_NUMBER(field, getter, value)                                                                \
    FieldRow {                                                                                                \
#field, [](Transfer * r) { set(r->field, value); }, [](const auto& p) { return p.getter() == value; } \
    }
#define ZYRTPTEST_TEXT(field, getter, value)                                                                  \
    FieldRow {                                                                                                \
#field, [](Transfer * r) { set(r->field, value); }, [](const auto& p) { return p.getter() == value; } \
    }

const FieldRow TRANSFER_FIELDS[] = {
    ZYRTPTEST_NUMBER(copy_mode, getCopyMode, 5),
    ZYRTPTEST_NUMBER(overwrite_mode, getOverwriteMode, 13),
    ZYRTPTEST_NUMBER(fail_action, getFailAction, 22),
    ZYRTPTEST_BOOL(any_dirs, isAnydirs),
    ZYRTPTEST_BOOL(check_archive, isCheckArchive),
    ZYRTPTEST_BOOL(copy_in_recursive, isCopyInRecursive),
    ZYRTPTEST_BOOL(no_copy_directory_start_in_dot, isNoCopyDirectoryStartInDot),
    ZYRTPTEST_BOOL(no_copy_file_start_in_dot, isNoCopyFileStartInDot),
    ZYRTPTEST_BOOL(no_copy_empty_directory, isNoCopyEmptyDirectory),
    ZYRTPTEST_BOOL(no_copy_empty_file, isNoCopyEmptyFile),
    ZYRTPTEST_BOOL(no_dead_symbolic_link, getNoDeadSymbolicLink),
    ZYRTPTEST_BOOL(copy_hidden, isCopyHidden),
    ZYRTPTEST_BOOL(copy_symbolic_link, isCopySymbolicLink),
    ZYRTPTEST_BOOL(follow_symbolic_link, isFollowSymbolicLink),
    ZYRTPTEST_BOOL(dereference_source, isDereferenceSource),
    ZYRTPTEST_BOOL(preserve_permission, isPreservePermission),
    ZYRTPTEST_BOOL(preserve_win32_read_only, isPreserveWin32ReadOnly),
    ZYRTPTEST_BOOL(regex, isRegex),
    ZYRTPTEST_BOOL(no_session_io, isNoSessionIO),
    ZYRTPTEST_BOOL(verify_payload, isVerifyPayload),
    ZYRTPTEST_BOOL(source_appendable, isSourceAppendable),
    ZYRTPTEST_BOOL(no_dir_create_by_src_dir_name, isNoDirectoryCreationBySourceDirectoryName),
    ZYRTPTEST_BOOL(skip_zyr_file, getSkipZyrFile),
    ZYRTPTEST_BOOL(notify_ack_seq, isNotifyAckSeq),
    ZYRTPTEST_TEXT(destination_path, getDestinationPath, "/dst"),
    ZYRTPTEST_BOOL(sync_ex, isSyncEx),
    ZYRTPTEST_BOOL(sync_ex_rsync_compat, isSyncExRsyncCompatible),
    // The level travels as the byte of a bool element, unchanged.
    ZYRTPTEST_NUMBER(sync_ex_rsync_compat_log_verbosity, getSyncExRsyncCompatibleLogVerbosity, 3),
    ZYRTPTEST_BOOL(sync_ex_rsync_compat_log_quiet, isSyncExRsyncCompatibleLogQuiet),
    ZYRTPTEST_TEXT(sync_ex_rsync_compat_log_out_format, getSyncExRsyncCompatibleLogOutFormat, "%n"),
    ZYRTPTEST_TEXT(sync_ex_rsync_compat_log_info_flags, getSyncExRsyncCompatibleLogInfoFlags, "del2,skip"),
    ZYRTPTEST_TEXT(sync_ex_rsync_compat_log_debug_flags, getSyncExRsyncCompatibleLogDebugFlags, "recv"),
    ZYRTPTEST_BOOL(sync_ex_rsync_compat_log_human_readable, isSyncExRsyncCompatibleLogHumanReadable),
    ZYRTPTEST_BOOL(sync_ex_rsync_compat_log_stats, isSyncExRsyncCompatibleLogStats),
    ZYRTPTEST_BOOL(sync_ex_rsync_compat_log_progress, isSyncExRsyncCompatibleLogProgress),
    ZYRTPTEST_BOOL(sync_ex_include_modified_ident, isSyncExIncludeModifiedIdent),
    ZYRTPTEST_BOOL(sync_ex_include_modified_older, isSyncExIncludeModifiedOlder),
    ZYRTPTEST_BOOL(sync_ex_include_size_ident, isSyncExIncludeSizeIdent),
    ZYRTPTEST_BOOL(sync_ex_include_size_different, isSyncExIncludeSizeDifferent),
    ZYRTPTEST_BOOL(sync_ex_and_includes, isSyncExAndIncludes),
    ZYRTPTEST_BOOL(sync_ex_exclude_modified_newer, isSyncExExcludeModifiedNewer),
    ZYRTPTEST_BOOL(sync_ex_exclude_modified_ident, isSyncExExcludeModifiedIdent),
    ZYRTPTEST_BOOL(sync_ex_exclude_modified_older, isSyncExExcludeModifiedOlder),
    ZYRTPTEST_BOOL(sync_ex_exclude_size_ident, isSyncExExcludeSizeIdent),
    ZYRTPTEST_BOOL(sync_ex_exclude_size_different, isSyncExExcludeSizeDifferent),
    ZYRTPTEST_BOOL(sync_ex_use_checksum, isSyncExUseChecksum),
    ZYRTPTEST_NUMBER(sync_ex_minimum_file_size, getSyncExMinimumFileSize, 1000),
    ZYRTPTEST_NUMBER(sync_ex_maximum_file_size, getSyncExMaximumFileSize, 1ll << 40),
    ZYRTPTEST_BOOL(sync_ex_ignore_new, isSyncExIgnoreNew),
    ZYRTPTEST_BOOL(sync_ex_ignore_existing, isSyncExIgnoreExisting),
    ZYRTPTEST_BOOL(sync_ex_delete_extraneous_from_destination, isSyncExDeleteExtraneousFromDestination),
    ZYRTPTEST_BOOL(sync_ex_delete_during, isSyncExDeleteDuring),
    ZYRTPTEST_BOOL(sync_ex_delete_before, isSyncExDeleteBefore),
    ZYRTPTEST_BOOL(sync_ex_delete_delay, isSyncExDeleteDelay),
    ZYRTPTEST_BOOL(sync_ex_delete_after, isSyncExDeleteAfter),
    ZYRTPTEST_BOOL(sync_ex_force_delete_dir, isSyncExForceDeleteDir),
    ZYRTPTEST_NUMBER(sync_ex_number_of_maximum_deletion, getSyncExNumberOfMaximumDeletion, 7),
    ZYRTPTEST_BOOL(sync_ex_safe_links, isSyncExSafeLinks),
    ZYRTPTEST_BOOL(sync_ex_devices, isSyncExDevices),
    ZYRTPTEST_BOOL(sync_ex_specials, isSyncExSpecials),
    ZYRTPTEST_BOOL(sync_ex_super, isSyncExSuper),
    ZYRTPTEST_BOOL(sync_ex_no_super, isSyncExNoSuper),
    ZYRTPTEST_BOOL(sync_ex_dirs, isSyncExDirsNoRecursive),
    ZYRTPTEST_BOOL(sync_ex_relative, isSyncExRelative),
    ZYRTPTEST_BOOL(sync_ex_no_implied_dirs, isSyncExNoImpliedDirs),
    ZYRTPTEST_TEXT(sync_ex_files_from, getSyncExFilesFrom, "list.txt"),
    ZYRTPTEST_BOOL(sync_ex_backup, isSyncExBackup),
    ZYRTPTEST_TEXT(sync_ex_backup_dir, getSyncExBackupDirectory, "bak"),
    ZYRTPTEST_TEXT(sync_ex_backup_suffix, getSyncExBackupSuffix, "~"),
    ZYRTPTEST_BOOL(sync_ex_inplace, isSyncExInplace),
    ZYRTPTEST_BOOL(sync_ex_partial, isSyncExPartial),
    ZYRTPTEST_TEXT(sync_ex_partial_dir, getSyncExPartialDirectory, ".part"),
    ZYRTPTEST_BOOL(sync_ex_whole_file, isSyncExWholeFile),
    ZYRTPTEST_BOOL(sync_ex_make_filelinks, isSyncExMakeFilelinks),
    ZYRTPTEST_BOOL(sync_ex_make_dirlinks, isSyncExMakeDirlinks),
    ZYRTPTEST_BOOL(sync_ex_copy_unsafe_links, isSyncExCopyUnsafeLinks),
    ZYRTPTEST_BOOL(sync_ex_keep_dirlinks, isSyncExKeepDirlinks),
    ZYRTPTEST_TEXT(sync_ex_temp_dir, getSyncExTemporaryDirectory, "tmp"),
    ZYRTPTEST_BOOL(preserve_permission_mode, isPreservePermissionMode),
    ZYRTPTEST_BOOL(preserve_permission_owner_group, isPreservePermissionOwnerGroup),
    ZYRTPTEST_BOOL(preserve_permission_timestamps, isPreservePermissionTimestamps),
    ZYRTPTEST_BOOL(preserve_permission_win32_attrs, isPreservePermissionWin32Attributes),
    ZYRTPTEST_BOOL(preserve_permission_timestamps_no_dir, isPreservePermissionTimestampsNoDirectory),
    ZYRTPTEST_BOOL(preserve_permission_timestamps_on_dir_exit, isPreservePermissionTimestampsOnDirectoryExit),
    ZYRTPTEST_BOOL(preserve_executability, isPreserveExecutability),
    ZYRTPTEST_BOOL(preserve_owner, isPreserveOwner),
    ZYRTPTEST_BOOL(preserve_group, isPreserveGroup),
    ZYRTPTEST_BOOL(preserve_modified, isPreserveModified),
    ZYRTPTEST_BOOL(preserve_accessed, isPreserveAccessed),
    ZYRTPTEST_BOOL(preserve_created, isPreserveCreated),
    ZYRTPTEST_BOOL(preserve_by_names, isPreserveByNames),
    // Handed over unchanged: true switches keeping the times off.
    ZYRTPTEST_BOOL(preserve_modified_for_dir, isNotPreserveModifiedForDirectory),
    ZYRTPTEST_BOOL(preserve_modified_for_link, isNotPreserveModifiedForLink),
    ZYRTPTEST_BOOL(use_mode_plus, isUsingModePlus),
    ZYRTPTEST_BOOL(use_mode_minus, isUsingModeMinus),
    ZYRTPTEST_BOOL(use_mode_dir_plus, isUsingModeDirectoryPlus),
    ZYRTPTEST_BOOL(use_mode_dir_minus, isUsingModeDirectoryMinus),
    ZYRTPTEST_NUMBER(mode_plus, getModePlus, 0755u),
    ZYRTPTEST_NUMBER(mode_minus, getModeMinus, 022u),
    ZYRTPTEST_NUMBER(mode_dir_plus, getModeDirectoryPlus, 0700u),
    ZYRTPTEST_NUMBER(mode_dir_minus, getModeDirectoryMinus, 07u),
    ZYRTPTEST_TEXT(mode_modifiers, getModeModifiers, "u+rwx"),
    ZYRTPTEST_BOOL(use_owner_num, isUsingOwnerNumber),
    ZYRTPTEST_BOOL(use_group_num, isUsingGroupNumber),
    ZYRTPTEST_BOOL(use_owner_name, isUsingOwnerName),
    ZYRTPTEST_BOOL(use_group_name, isUsingGroupName),
    ZYRTPTEST_NUMBER(owner_num, getOwnerNumber, 1001u),
    ZYRTPTEST_NUMBER(group_num, getGroupNumber, 1002u),
    ZYRTPTEST_TEXT(owner_name, getOwnerName, "alice"),
    ZYRTPTEST_TEXT(group_name, getGroupName, "staff"),
    ZYRTPTEST_TEXT(usermap, getUsermap, "alice:bob"),
    ZYRTPTEST_TEXT(groupmap, getGroupmap, "staff:users"),
    ZYRTPTEST_BOOL(ahead_listing, getAheadListing),
    FieldRow{"sync_ex_include_modified_newer", [](Transfer* r) { set(r->sync_ex_include_modified_newer, 0); },
             [](const auto& p) { return !p.isSyncExIncludeModifiedNewer(); }},
    FieldRow{"sync_ex_exclude_modified_size_ident", [](Transfer* r) { set(r->sync_ex_exclude_modified_size_ident, 0); },
             [](const auto& p) { return !p.isSyncExExcludeModifiedSizeIdent(); }},
};

TEST_F(TransferFixture, EachFieldReachesItsProperty) {
    for (const FieldRow& row : TRANSFER_FIELDS) {
        SCOPED_TRACE(row.name);
        Transfer* one = ZYRTPIPC_CreateCmdReqOperationCreateTransfer();
        std::unique_ptr<ZyrTerminalTransferOperationProperties> p(
            ZyrTerminalTransferOperationProperties::createInstance());
        row.fill(one);
        bool flag = false;
        ASSERT_EQ(zyr_terminal_transfer_prop_setup(p.get(), flag, one), 0);
        EXPECT_TRUE(row.applied(*p));
        EXPECT_FALSE(row.applied(*defaults)) << "the row would not see a missing setter";
        EXPECT_TRUE(trace.contains(std::string(row.name) + " : ")) << "no trace line";
        ZYRTPIPC_ReleaseCmdReqOperationCreateTransfer(one);
    }
}

TEST_F(TransferFixture, CombinedFieldsAndLists) {
    set(request->destination_host, "server");  // without its port: no remote end at all
    set(request->source_host, "peer");
    set(request->source_port, 4430);
    add(request->source_paths, "/a");
    add(request->source_paths, "/b");
    add(request->source_paths, "/c");
    std::free(request->source_paths.values[1]);
    request->source_paths.values[1] = nullptr;
    add(request->filters, "- *.o");
    set(request->resuming, 1);
    set(request->resuming_info_path, "");  // empty: no resuming
    set(request->use_file_filter, 1);
    ASSERT_EQ(setup(), 0);
    EXPECT_TRUE(fileFilter);
    EXPECT_EQ(props->getDestinationHost(), "");
    EXPECT_FALSE(trace.contains("destination_host"));
    EXPECT_FALSE(trace.contains("destination_port"));
    EXPECT_EQ(props->getSourceHost(), "peer");
    EXPECT_EQ(props->getSourcePort(), 4430);
    EXPECT_TRUE(trace.contains("source_host : peer(0)"));
    ASSERT_EQ(props->getNumberOfSources(), 2u);
    EXPECT_EQ(props->getSource(0), "/a");
    EXPECT_EQ(props->getSource(1), "/c");
    EXPECT_TRUE(trace.contains("source_paths[0]/a"));
    EXPECT_TRUE(trace.contains("source_paths[2]/c"));
    EXPECT_FALSE(trace.contains("source_paths[1]"));
    EXPECT_EQ(props->_getStore().getSyncExFilters().size(), 1u);
    EXPECT_FALSE(props->isResuming());
    EXPECT_TRUE(trace.contains("resuming : 1(0)"));
    EXPECT_TRUE(trace.contains("resuming_info_path : (0)"));
}

TEST_F(TransferFixture, ResumingNeedsTrueAndAPath) {
    set(request->resuming, 1);
    set(request->resuming_info_path, "/var/tmp/transfer.out");
    ASSERT_EQ(setup(), 0);
    EXPECT_TRUE(props->isResuming());
    EXPECT_EQ(props->getResumingInfoPath(), "/var/tmp/transfer.out");

    std::unique_ptr<ZyrTerminalTransferOperationProperties> other(
        ZyrTerminalTransferOperationProperties::createInstance());
    set(request->resuming, 0);
    ASSERT_EQ(zyr_terminal_transfer_prop_setup(other.get(), fileFilter, request), 0);
    EXPECT_FALSE(other->isResuming());
    EXPECT_TRUE(trace.contains("resuming : 0(0)"));
}

TEST_F(TransferFixture, NullArgumentsAndRefusedValues) {
    EXPECT_EQ(zyr_terminal_transfer_prop_setup(nullptr, fileFilter, request), 22);
    EXPECT_EQ(zyr_terminal_transfer_prop_setup(props.get(), fileFilter, nullptr), 22);
    EXPECT_TRUE(trace.taken().empty());
    set(request->copy_mode, 99);  // the tools API's check refuses it
    EXPECT_ANY_THROW(setup());
}

TEST(OperationPropSetupTest, CommonPartGroups) {
    zyrtptest::TraceCapture trace;
    auto* request = ZYRTPIPC_CreateCmdReqOperationCreateRemove();
    set(request->head.no_application_io_number_of_files, 10u);  // without the switch: nothing
    set(request->head.no_application_io_file_size, 4096ull);
    set(request->head.use_atomic_like_saving, 0);
    set(request->head.atomic_like_saving_prefix, "pre");
    set(request->head.run_time_limit, 30u);
    set(request->head.buffer_size, 65536ull);
    request->head.run_until.unset = 0;
    request->head.run_until.value.tm_year = 130;
    request->head.run_until.value.tm_mon = 5;
    request->head.run_until.value.tm_mday = 7;
    request->head.run_until.value.tm_hour = 8;
    std::unique_ptr<zyr::terminal::ZyrTerminalRemoveOperationProperties> p(
        zyr::terminal::ZyrTerminalRemoveOperationProperties::createInstance());
    ASSERT_EQ(zyr_terminal_remove_prop_setup(p.get(), request), 0);
    EXPECT_FALSE(p->isNoApplicationIO());
    EXPECT_EQ(p->getNoApplicationIONumberOfFiles(), 0u);
    EXPECT_TRUE(trace.contains("no_application_io_number_of_files : 10(0)"));
    // The switch given false still sets the whole group, unset values as
    // false, 0 or empty.
    EXPECT_FALSE(p->isUseAtomicLikeSaving());
    EXPECT_EQ(p->getAtomicLikeSavingPrefix(), "pre");
    EXPECT_EQ(p->getAtomicLikeSavingSuffix(), "");
    EXPECT_EQ(p->getAtomicLikeSavingRandomPrefixLength(), 0);
    EXPECT_EQ(p->getRunTimeLimitation(), 30);
    EXPECT_EQ(p->getBufferSize(), 65536u);
    struct tm until {};
    ASSERT_TRUE(p->queryRunUntil(&until));
    EXPECT_EQ(until.tm_year, 130);
    EXPECT_EQ(until.tm_mon, 5);
    EXPECT_EQ(until.tm_mday, 7);
    EXPECT_EQ(until.tm_hour, 8);
    EXPECT_EQ(p->getNumberOfPaths(), 0u);
    ZYRTPIPC_ReleaseCmdReqOperationCreateRemove(request);
}

TEST(OperationPropSetupTest, KindsApplyTheirListFirstAndTheirOwnFields) {
    zyrtptest::TraceCapture trace;
    {
        auto* r = ZYRTPIPC_CreateCmdReqOperationCreateChattr();
        add(r->paths, "/x");
        set(r->recursive, 1);
        set(r->use_mode_subst, 1);
        set(r->mode_subst, 0640u);
        set(r->gid_str, "staff");
        set(r->ignore_link, 0);
        std::unique_ptr<zyr::terminal::ZyrTerminalChangeAttributeOperationProperties> p(
            zyr::terminal::ZyrTerminalChangeAttributeOperationProperties::createInstance());
        ASSERT_EQ(zyr_terminal_chattr_prop_setup(p.get(), r), 0);
        EXPECT_EQ(p->getPath(0), "/x");
        EXPECT_TRUE(p->isRecursive());
        EXPECT_TRUE(p->isUsingModeSubstitute());
        EXPECT_EQ(p->getModesSubstitute(), 0640u);
        EXPECT_EQ(p->getGidString(), "staff");
        EXPECT_FALSE(p->isIgnoreLink());
        std::vector<std::string> lines = trace.taken();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], "_zyr/_pi/terminal/zyr_terminal_chattr: prop_setup");
        EXPECT_EQ(lines[1], "_zyr/_pi/terminal/zyr_terminal_chattr: paths[0] : /x");
        EXPECT_EQ(lines[2], "_zyr/_pi/terminal/zyr_terminal_op: buffer_size : 0(1)");
        ZYRTPIPC_ReleaseCmdReqOperationCreateChattr(r);
    }
    {
        auto* r = ZYRTPIPC_CreateCmdReqOperationCreateLink();
        add(r->targets, "/t");
        set(r->symbolic, 1);
        set(r->logical, 1);
        set(r->link_name_or_directory, "/l");
        std::unique_ptr<zyr::terminal::ZyrTerminalLinkOperationProperties> p(
            zyr::terminal::ZyrTerminalLinkOperationProperties::createInstance());
        ASSERT_EQ(zyr_terminal_link_prop_setup(p.get(), r), 0);
        EXPECT_EQ(p->getTarget(0), "/t");
        EXPECT_TRUE(p->isSymbolic());
        EXPECT_TRUE(p->isLogical());
        EXPECT_FALSE(p->isPhysical());
        EXPECT_EQ(p->getLinkNameOrDirectory(), "/l");
        EXPECT_TRUE(trace.contains("zyr_terminal_link: targets[0]/t"));
        ZYRTPIPC_ReleaseCmdReqOperationCreateLink(r);
    }
    {
        auto* r = ZYRTPIPC_CreateCmdReqOperationCreateRename();
        add(r->sources, "/s");
        set(r->no_overwrite, 1);
        set(r->destination, "/d");
        std::unique_ptr<zyr::terminal::ZyrTerminalRenameOperationProperties> p(
            zyr::terminal::ZyrTerminalRenameOperationProperties::createInstance());
        ASSERT_EQ(zyr_terminal_rename_prop_setup(p.get(), r), 0);
        EXPECT_EQ(p->getSource(0), "/s");
        EXPECT_TRUE(p->isNoOverwrite());
        EXPECT_EQ(p->getDestination(), "/d");
        ZYRTPIPC_ReleaseCmdReqOperationCreateRename(r);
    }
    {
        auto* r = ZYRTPIPC_CreateCmdReqOperationCreateListRaw();
        add(r->paths, "/p");
        set(r->query_command_name, 1);
        set(r->command_options, "-la");
        std::unique_ptr<zyr::terminal::ZyrTerminalListRawOperationProperties> p(
            zyr::terminal::ZyrTerminalListRawOperationProperties::createInstance());
        ASSERT_EQ(zyr_terminal_listraw_prop_setup(p.get(), r), 0);
        EXPECT_EQ(p->getPath(0), "/p");
        EXPECT_TRUE(p->isQueryCommandName());
        EXPECT_EQ(p->getCommandOptions(), "-la");
        ZYRTPIPC_ReleaseCmdReqOperationCreateListRaw(r);
    }
    {
        auto* r = ZYRTPIPC_CreateCmdReqOperationCreateMkd();
        add(r->paths, "/m");
        set(r->parents, 1);
        std::unique_ptr<zyr::terminal::ZyrTerminalMakeDirectoryOperationProperties> p(
            zyr::terminal::ZyrTerminalMakeDirectoryOperationProperties::createInstance());
        ASSERT_EQ(zyr_terminal_mkd_prop_setup(p.get(), r), 0);
        EXPECT_EQ(p->getPath(0), "/m");
        EXPECT_TRUE(p->isParents());
        ZYRTPIPC_ReleaseCmdReqOperationCreateMkd(r);
    }
    {
        auto* r = ZYRTPIPC_CreateCmdReqOperationCreatePwd();
        set(r->logical, 1);
        std::unique_ptr<zyr::terminal::ZyrTerminalPrintWorkingDirectoryOperationProperties> p(
            zyr::terminal::ZyrTerminalPrintWorkingDirectoryOperationProperties::createInstance());
        ASSERT_EQ(zyr_terminal_pwd_prop_setup(p.get(), r), 0);
        EXPECT_TRUE(p->isLogical());
        EXPECT_FALSE(p->isPhysical());
        ZYRTPIPC_ReleaseCmdReqOperationCreatePwd(r);
    }
    {
        auto* r = ZYRTPIPC_CreateCmdReqOperationCreateCwd();
        set(r->new_work_dir, "sub");
        std::unique_ptr<zyr::terminal::ZyrTerminalChangeWorkingDirectoryOperationProperties> p(
            zyr::terminal::ZyrTerminalChangeWorkingDirectoryOperationProperties::createInstance());
        ASSERT_EQ(zyr_terminal_cwd_prop_setup(p.get(), r), 0);
        EXPECT_EQ(p->getNewWorkingDirectory(), "sub");
        EXPECT_EQ(zyr_terminal_cwd_prop_setup(nullptr, r), 22);
        EXPECT_EQ(zyr_terminal_cwd_prop_setup(p.get(), nullptr), 22);
        ZYRTPIPC_ReleaseCmdReqOperationCreateCwd(r);
    }
}

// The transfer nested in a remote-initiated one is held only when
// use_transfer is set and true; it is filled by the transfer's own set-up
// from the nested request's fields, its common part included, while the
// outer common part stays the remote operation's own.
TEST(OperationPropSetupTest, ARemoteOperationHoldsTheNestedTransferOnlyWhenAskedTo) {
    using zyr::terminal::ZyrTerminalRemoteOperationOperationProperties;
    zyrtptest::TraceCapture trace;
    struct Request {
        __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_ROP* r = ZYRTPIPC_CreateCmdReqOperationCreateRop();
        ~Request() { ZYRTPIPC_ReleaseCmdReqOperationCreateRop(r); }
    };
    for (int useTransfer : {-1, 0}) {
        SCOPED_TRACE(useTransfer);
        Request request;
        if (useTransfer >= 0) set(request.r->use_transfer, useTransfer);
        set(request.r->head.buffer_size, 4096ull);
        set(request.r->transfer.destination_path, "/ignored");
        std::unique_ptr<ZyrTerminalRemoteOperationOperationProperties> p(
            ZyrTerminalRemoteOperationOperationProperties::createInstance());
        ASSERT_EQ(zyr_terminal_rop_prop_setup(p.get(), request.r), 0);
        EXPECT_EQ(p->getBufferSize(), 4096u);
        EXPECT_THROW(p->getOperationProperties(), sefo::_rt::SefoIllegalStateException);
        EXPECT_FALSE(trace.contains("zyr_terminal_transfer")) << "the nested request was applied";
        trace.taken();
    }

    Request request;
    set(request.r->use_transfer, 1);
    set(request.r->head.buffer_size, 4096ull);
    set(request.r->transfer.head.buffer_size, 8192ull);
    set(request.r->transfer.destination_path, "/dst");
    add(request.r->transfer.source_paths, "tree");
    set(request.r->transfer.copy_in_recursive, 1);
    set(request.r->transfer.use_file_filter, 1);
    std::unique_ptr<ZyrTerminalRemoteOperationOperationProperties> p(
        ZyrTerminalRemoteOperationOperationProperties::createInstance());
    ASSERT_EQ(zyr_terminal_rop_prop_setup(p.get(), request.r), 0);
    EXPECT_EQ(p->getBufferSize(), 4096u);
    const auto* held = dynamic_cast<const ZyrTerminalTransferOperationProperties*>(&p->getOperationProperties());
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->getDestinationPath(), "/dst");
    ASSERT_EQ(held->getNumberOfSources(), 1u);
    EXPECT_EQ(held->getSource(0), "tree");
    EXPECT_TRUE(held->isCopyInRecursive());
    EXPECT_EQ(held->getBufferSize(), 8192u);
    const std::vector<std::string> lines = trace.taken();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "_zyr/_pi/terminal/zyr_terminal_rop: prop_setup");
    EXPECT_EQ(lines[1], "_zyr/_pi/terminal/zyr_terminal_op: buffer_size : 4096(0)");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "_zyr/_pi/terminal/zyr_terminal_transfer: prop_setup"),
              lines.end());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("use_transfer") != std::string::npos; }),
              0);

    // A nested value the tools API refuses leaves the set-up as it would a
    // transfer's, and nothing is held.
    std::unique_ptr<ZyrTerminalRemoteOperationOperationProperties> refused(
        ZyrTerminalRemoteOperationOperationProperties::createInstance());
    set(request.r->transfer.copy_mode, 99);
    EXPECT_ANY_THROW(zyr_terminal_rop_prop_setup(refused.get(), request.r));
    EXPECT_THROW(refused->getOperationProperties(), sefo::_rt::SefoIllegalStateException);
    EXPECT_EQ(zyr_terminal_rop_prop_setup(nullptr, request.r), 22);
    EXPECT_EQ(zyr_terminal_rop_prop_setup(refused.get(), nullptr), 22);
}

}  // namespace zyr_terminal_prop_setup_test
}  // namespace _zyr::_pi::terminal
