// The debug lines a handler built from an option set writes about what it
// took from the set.
#include "engine/transfer/output/ZyrdtFileIOExtensionLog.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::transfer::session {

namespace {
// Writes debug lines that show the option values a handler holds. _logConstruction prints what it
// took at construction and calls three helpers for the groups of values that are also printed when
// a request is read; the step text passed to them, "construct" here, starts each of their lines.
// The values come from the handler's own _options, _toExchange and _filters, except the logger
// settings, which are read from the option set passed in. The methods are const and change
// nothing, so the one thing to keep right is that each format string and its arguments agree in
// number, order and type.
constexpr const char* CLAZZ = VuriTransferSessionOperationHandler::LOG_TAG_;

// Turns a bool into the 1 or 0 that the %d conversions below print.
int flag(bool on) {
    return on ? 1 : 0;
}
}  // namespace

// Must run after _options and _toExchange have been filled, since it prints those copies and not
// the set they came from.
void VuriTransferSessionOperationHandler::_logConstruction(const ZyrnInitiatorTransferProperties& options) const {
    const Values& o = _options;
    const AtomicLikeSaving& a = _toExchange;
    // The first number tells whether the settings are to be exchanged and the second whether they
    // are used; a request carries them just when both are 1. The number in brackets after prefix
    // and suffix is the length of the random part, so "prefix=ab(6)" is the text ab with a random
    // length of 6.
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "construct als to_exchange(%d)[%d, prefix=%s(%lu), suffix=%s(%lu), temp_dir=%s, part_dir=%s, "
                  "threshold=%lld, keep_on_abort=%d, keep_on_part_dir=%d]",
                  flag(_exchangeAtomicLikeSaving), flag(_useAtomicLikeSaving), a.prefix.c_str(),
                  static_cast<unsigned long>(a.randomPrefixLength), a.suffix.c_str(),
                  static_cast<unsigned long>(a.randomSuffixLength), a.temporaryDirectory.c_str(),
                  a.partialDirectory.c_str(), static_cast<long long>(a.threshold), flag(a.keepOnAbort),
                  flag(a.keepOnPartialDirectory));
    // The m group runs newer, identical, older, and the s group runs identical, different. The
    // ex_sz group in _logSyncExOptions has the opposite order, different first, so s=1,0 and
    // ex_sz=[1, 0] speak of different cases.
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "construct sync_ex %d[m=%d,%d,%d, s=%d,%d, and=%d, ex_ms=%d, no_new=%d, no_exist=%d, delete=%d, "
                  "checksum=%d]",
                  flag(o.isSyncEx), flag(o.isSyncExIncludeModifiedNewer), flag(o.isSyncExIncludeModifiedIdent),
                  flag(o.isSyncExIncludeModifiedOlder), flag(o.isSyncExIncludeSizeIdent),
                  flag(o.isSyncExIncludeSizeDifferent), flag(o.isSyncExAndIncludes),
                  flag(o.isSyncExExcludeModifiedSizeIdent), flag(o.isSyncExIgnoreNew), flag(o.isSyncExIgnoreExisting),
                  flag(o.isSyncExDeleteExtraneousFromDestination), flag(o.isSyncExUseChecksum));
    _logSyncExOptions("construct");
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct sync_ex2-files-from [%s]", o.getSyncExFilesFrom.c_str());
    _logBackupOptions("construct");
    // These three values are read from the argument because the line reports the set itself; the
    // other lines read the handler's copies.
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct sync_ex2-logger v=%u, q=%d, %s",
                  static_cast<unsigned>(options.getSyncExRsyncCompatibleLogVerbosity()),
                  flag(options.isSyncExRsyncCompatibleLogQuiet()), options.getSyncExRsyncCompatibleLogFile().c_str());
    // The first value comes from a method of the handler, so it shows the handler's decision,
    // while the other four are plain copies of options.
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "construct proper_cp_and_sync=%d, no_cdir_by_sdir_name=%d, skip_zyr_file=%d, "
                  "integrity_check_on_resume=%d, fix_curren_amount_on_resume=%d",
                  flag(isUseProperCopyAndSync()), flag(o.isNoDirectoryCreationBySourceDirectoryName),
                  flag(o.getSkipZyrFile), flag(o.getIntegrityCheckOnResume), flag(o.getFixCurrentAmountOnResume));
    _logAttributeOptions("construct");
    // Printed signed because a negative limit means none was set: the request carries the limit
    // from 0 upwards.
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "construct bwlimit %lld", static_cast<long long>(o.getBwLimit));
    logFileIOExtension(CLAZZ, __LINE__, "construct", o);
}

// Lines the construction and the reading of a REQUEST share; step names
// which one reports.
void VuriTransferSessionOperationHandler::_logSyncExOptions(const char* step) const {
    const Values& o = _options;
    // The ex_prd group holds six pairs of time and size: newer, identical and older with a
    // different size, then the same three with an identical size. So [0, 0, 0, 0, 1, 0] excludes
    // files whose time and size are both identical. The nine del values follow the order of the
    // arguments, and a new one needs its own %d in the same place.
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "%s sync_ex2-1 %d[ex_mt=[%d, %d, %d], ex_sz=[%d, %d], ex_prd=[%d, %d, %d, %d, %d, %d], "
                  "mod_win=%d, del=[%d, %d, %d, %d, %d, %d, %d, %d, %d]]",
                  step, flag(o.isSyncExRsyncCompatible), flag(o.isSyncExExcludeModifiedNewer),
                  flag(o.isSyncExExcludeModifiedIdent), flag(o.isSyncExExcludeModifiedOlder),
                  flag(o.isSyncExExcludeSizeDifferent), flag(o.isSyncExExcludeSizeIdent),
                  flag(o.isSyncExExcludeModifiedNewerAndSizeDifferent),
                  flag(o.isSyncExExcludeModifiedIdentAndSizeDifferent),
                  flag(o.isSyncExExcludeModifiedOlderAndSizeDifferent),
                  flag(o.isSyncExExcludeModifiedNewerAndSizeIdent), flag(o.isSyncExExcludeModifiedIdentAndSizeIdent),
                  flag(o.isSyncExExcludeModifiedOlderAndSizeIdent), static_cast<int>(o.getSyncExModifyWindow),
                  flag(o.isSyncExDeleteDuring), flag(o.isSyncExDeleteBefore), flag(o.isSyncExDeleteDelay),
                  flag(o.isSyncExDeleteAfter), flag(o.isSyncExDeleteExcluded), flag(o.isSyncExForceDeleteDir),
                  flag(o.isSyncExIgnoreErrors), flag(o.isSyncExRemoveSourceFiles), flag(o.isSyncExDeleteMissingArgs));
    // Two entries of flt are not flags: the fourth is a level, where 2 asks for more than 1, and
    // the fifth is the number of filter rules, taken from _filters and not from _options.
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "%s sync_ex2-2 [flt=[%d, %d, %d, %d, %u], strtg=[%d, %d, %d, %d, %d, %d, %d, %d], bk=%d, "
                  "rw=[%d, %d, %d, %d, %d, %d, %d], link=[%d, %d, %d, %d]",
                  step, flag(o.isSyncExSafeLinks), flag(o.isSyncExDevices), flag(o.isSyncExSpecials),
                  static_cast<int>(o.getSyncExOneFileSystem), static_cast<unsigned>(_filters.size()),
                  flag(o.isSyncExIgnoreMissingArgs), flag(o.isSyncExEnsureDestPath), flag(o.isSyncExSuper),
                  flag(o.isSyncExNoSuper), flag(o.isSyncExFrom0), flag(o.isSyncExDirsNoRecursive),
                  flag(o.isSyncExRelative), flag(o.isSyncExNoImpliedDirs), flag(o.isSyncExBackup),
                  flag(o.isSyncExInplace), flag(o.isSyncExPartial), flag(o.isSyncExWholeFile),
                  flag(o.isSyncExDelayUpdates), flag(o.isSyncExPreallocate), flag(o.isSyncExWriteDevice),
                  flag(o.isSyncExSparse), flag(o.isSyncExMakeFilelinks), flag(o.isSyncExMakeDirlinks),
                  flag(o.isSyncExCopyUnsafeLinks), flag(o.isSyncExKeepDirlinks));
    // Maximum comes before minimum. A negative size means no limit, whereas 0 is a real limit that
    // a request would carry.
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s sync_ex2-3 max=%lld, min=%lld", step,
                  static_cast<long long>(o.getSyncExMaximumFileSize),
                  static_cast<long long>(o.getSyncExMinimumFileSize));
}

void VuriTransferSessionOperationHandler::_logBackupOptions(const char* step) const {
    const Values& o = _options;
    // The square brackets make an empty text visible, as [].
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s sync_ex2-backup-dir [%s]", step, o.getSyncExBackupDirectory.c_str());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s sync_ex2-suffix [%s]", step, o.getSyncExBackupSuffix.c_str());
}

void VuriTransferSessionOperationHandler::_logAttributeOptions(const char* step) const {
    const Values& o = _options;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s pattern [in_d=%s]", step, o.getPatternDirs.c_str());
    // Each digit before a bracket is the group's own switch, and the digits inside are its
    // details, printed without separators. For example t=1(110) means timestamps are on, with
    // modified and accessed kept and created not.
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "%s preserve_attrs [%d, what[m=%d(%d%d%d), og=%d(%d%d), t=%d(%d%d%d), w=%d], "
                  "how_opts[%d, %d, %d, %d]]",
                  step, flag(isPreservePermission()), flag(o.isPreservePermissionMode), flag(o.isPreserveExecutability),
                  flag(o.isPreserveByNames), flag(o.isTryAccessedStayInProgress),
                  flag(o.isPreservePermissionOwnerGroup), flag(o.isPreserveOwner), flag(o.isPreserveGroup),
                  flag(o.isPreservePermissionTimestamps), flag(o.isPreserveModified), flag(o.isPreserveAccessed),
                  flag(o.isPreserveCreated), flag(o.isPreservePermissionWin32Attributes),
                  flag(o.isPreservePermissionTimestampsNoDirectory),
                  flag(o.isPreservePermissionTimestampsOnDirectoryExit), flag(o.isNotPreserveModifiedForDirectory),
                  flag(o.isNotPreserveModifiedForLink));
    // The first four mode entries tell which of the four values after them are in use, and those
    // values are printed in octal, so 0644 appears as 644. A value is printed even when its switch
    // is 0 and must then be ignored. Owner and group follow the same pattern: number used, name
    // used, number, name.
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "%s mode_onwer_group [mode[%d, %d, %d, %d, %o, %o, %o, %o], owner[%d, %d, %u, %s], "
                  "group[%d, %d, %u, %s]]",
                  step, flag(o.isUsingModePlus), flag(o.isUsingModeMinus), flag(o.isUsingModeDirectoryPlus),
                  flag(o.isUsingModeDirectoryMinus), static_cast<unsigned>(o.getModePlus),
                  static_cast<unsigned>(o.getModeMinus), static_cast<unsigned>(o.getModeDirectoryPlus),
                  static_cast<unsigned>(o.getModeDirectoryMinus), flag(o.isUsingOwnerNumber), flag(o.isUsingOwnerName),
                  static_cast<unsigned>(o.getOwnerNumber), o.getOwnerName.c_str(), flag(o.isUsingGroupNumber),
                  flag(o.isUsingGroupName), static_cast<unsigned>(o.getGroupNumber), o.getGroupName.c_str());
}

}  // namespace _zyr::driver::transfer::session
