#include "client/session-operations/VeskTransferPreferences.h"

#include <QString>

#include "client/shell/VeskPreferences.h"

fs::KobZyrTransferOptions transferOptionsFromPreferences(const VeskPreferences& prefs) {
    fs::KobZyrTransferOptions options;
    if (!prefs.transferControlOverwriteFileWithoutConfirmation()) options.addFlags(fs::copy_flags::kAskBeforeOverwrite);
    if (prefs.transferControlCopySymlink())
        options.addFlags(fs::copy_flags::kCopySymbolicLinks | fs::copy_flags::kFollowSymbolicLinks);
    if (prefs.transferControlUseTemporaryFile()) options.addFlags(fs::copy_flags::kTemporaryFile);
    if (prefs.hasTransferControlFilter()) options.addFlags(fs::copy_flags::kFileFilter);
    if (prefs.transferControlSkipZyrFile()) options.addFlags(fs::copy_flags::kSkipZyrFiles);
    if (prefs.fileViewerShowHiddenFiles()) options.addFlags(fs::copy_flags::kHiddenFiles);
    if (prefs.fileViewerShowSystemFiles()) options.addFlags(fs::copy_flags::kSystemFiles);
    options.setPartialDir(prefs.transferControlPartialFileDir().toStdString());
    options.setIncludeExcludeFilters(prefs.transferControlFilterIncludeFiles().toStdString(),
                                     prefs.transferControlFilterExcludeFiles().toStdString(),
                                     prefs.transferControlFilterIncludeDirs().toStdString(),
                                     prefs.transferControlFilterExcludeDirs().toStdString());
    return options;
}
