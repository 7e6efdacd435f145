#include "engine/protocol/bodies/options/ZyrpStructTransferExtraOptions.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"

namespace _zyr::driver::transfer::session {

namespace {
using Options = _zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions;
}  // namespace

std::span<const VuriTransferSessionOperationHandler::OptionWord>
VuriTransferSessionOperationHandler::_syncExOptionWords() {
    static constexpr OptionBit MODIFIED_SIZE_CHECKSUM_FILTER[] = {
        {&Values::isSyncExIncludeModifiedNewer, 0x8000},     {&Values::isSyncExIncludeModifiedIdent, 0x4000},
        {&Values::isSyncExIncludeModifiedOlder, 0x2000},     {&Values::isSyncExIncludeSizeIdent, 0x0800},
        {&Values::isSyncExIncludeSizeDifferent, 0x0400},     {&Values::isSyncExAndIncludes, 0x0200},
        {&Values::isSyncExExcludeModifiedSizeIdent, 0x0100}, {&Values::isSyncExUseChecksum, 0x0080}};
    static constexpr OptionBit ALTER_EXCLUDE[] = {{&Values::isSyncExExcludeModifiedNewer, 0x8000},
                                                  {&Values::isSyncExExcludeModifiedIdent, 0x4000},
                                                  {&Values::isSyncExExcludeModifiedOlder, 0x2000},
                                                  {&Values::isSyncExExcludeSizeDifferent, 0x0800},
                                                  {&Values::isSyncExExcludeSizeIdent, 0x0400},
                                                  {&Values::isSyncExExcludeModifiedNewerAndSizeDifferent, 0x0080},
                                                  {&Values::isSyncExExcludeModifiedIdentAndSizeDifferent, 0x0040},
                                                  {&Values::isSyncExExcludeModifiedOlderAndSizeDifferent, 0x0020},
                                                  {&Values::isSyncExExcludeModifiedNewerAndSizeIdent, 0x0008},
                                                  {&Values::isSyncExExcludeModifiedIdentAndSizeIdent, 0x0004},
                                                  {&Values::isSyncExExcludeModifiedOlderAndSizeIdent, 0x0002}};
    static constexpr OptionBit STRATEGY[] = {{&Values::isSyncExIgnoreNew, 0x8000},
                                             {&Values::isSyncExIgnoreExisting, 0x4000},
                                             {&Values::isSyncExDeleteExtraneousFromDestination, 0x2000}};
    static constexpr OptionBit ALTER_DELETE[] = {
        {&Values::isSyncExDeleteDuring, 0x8000},   {&Values::isSyncExDeleteBefore, 0x4000},
        {&Values::isSyncExDeleteDelay, 0x2000},    {&Values::isSyncExDeleteAfter, 0x1000},
        {&Values::isSyncExDeleteExcluded, 0x0080}, {&Values::isSyncExForceDeleteDir, 0x0008}};
    // One file system (0x0800, 0x0400) is a level, not an option of its own.
    static constexpr OptionBit ALTER_FILTER[] = {
        {&Values::isSyncExSafeLinks, 0x8000}, {&Values::isSyncExDevices, 0x4000}, {&Values::isSyncExSpecials, 0x2000}};
    // The super flag (0x4000) is only sent: whether a side acts with its
    // privileges is its own decision.
    static constexpr OptionBit ALTER_OPTION[] = {{&Values::isSyncExNoSuper, 0x2000},
                                                 {&Values::isSyncExDirsNoRecursive, 0x1000},
                                                 {&Values::isSyncExRelative, 0x0800},
                                                 {&Values::isSyncExNoImpliedDirs, 0x0400}};
    // The atomic-like saving's bits of this word are exchanged apart.
    static constexpr OptionBit FILE_WRITE[] = {
        {&Values::isSyncExInplace, 0x8000}, {&Values::isSyncExPartial, 0x4000}, {&Values::isSyncExWholeFile, 0x2000}};
    static constexpr OptionBit LINK_WRITE[] = {{&Values::isSyncExMakeFilelinks, 0x8000},
                                               {&Values::isSyncExMakeDirlinks, 0x4000},
                                               {&Values::isSyncExCopyUnsafeLinks, 0x0100},
                                               {&Values::isSyncExKeepDirlinks, 0x0080}};
    static constexpr OptionBit FILE_ATTRIBUTE[] = {{&Values::isPreservePermissionMode, 0x8000},
                                                   {&Values::isPreservePermissionOwnerGroup, 0x4000},
                                                   {&Values::isPreservePermissionTimestamps, 0x2000},
                                                   {&Values::isPreservePermissionWin32Attributes, 0x1000},
                                                   {&Values::isPreservePermissionTimestampsNoDirectory, 0x0800},
                                                   {&Values::isPreservePermissionTimestampsOnDirectoryExit, 0x0400}};
    static constexpr OptionBit ALTER_PRESERVE[] = {{&Values::isPreserveExecutability, 0x8000},
                                                   {&Values::isPreserveOwner, 0x0800},
                                                   {&Values::isPreserveGroup, 0x0400},
                                                   {&Values::isPreserveByNames, 0x0200},
                                                   {&Values::isPreserveModified, 0x0080},
                                                   {&Values::isNotPreserveModifiedForDirectory, 0x0008},
                                                   {&Values::isNotPreserveModifiedForLink, 0x0004}};

    static const OptionWord WORDS[] = {
        {&Options::setModifiedSizeChecksumFilterFlags, &Options::hasModifiedSizeChecksumFilterFlags,
         MODIFIED_SIZE_CHECKSUM_FILTER},
        {&Options::setAlterExcludeFlags, &Options::hasAlterExcludeFlags, ALTER_EXCLUDE},
        {&Options::setStrategyFlags, &Options::hasStrategyFlags, STRATEGY},
        {&Options::setAlterDeleteFlags, &Options::hasAlterDeleteFlags, ALTER_DELETE},
        {&Options::setAlterFilterFlags, &Options::hasAlterFilterFlags, ALTER_FILTER},
        {&Options::setAlterOptionFlags, &Options::hasAlterOptionFlags, ALTER_OPTION},
        {&Options::setFileWriteFlags, &Options::hasFileWriteFlags, FILE_WRITE},
        {&Options::setLinkWriteFlags, &Options::hasLinkWriteFlags, LINK_WRITE},
        {&Options::setFileAttributeFlags, &Options::hasFileAttributeFlags, FILE_ATTRIBUTE},
        {&Options::setAlterPreserveFlags, &Options::hasAlterPreserveFlags, ALTER_PRESERVE},
    };
    return WORDS;
}

}  // namespace _zyr::driver::transfer::session
