#include "client/session-operations/VeskTransferPreferences.h"

#include <QString>

#include "client/shell/VeskPreferences.h"

fs::KobZyrTransferOptions transferOptionsFromPreferences(const VeskPreferences& prefs) {
    fs::KobZyrTransferOptions options;
    if (!prefs.transferControlOverwriteFileWithoutConfirmation()) options.addFlags(0x001);
    if (prefs.transferControlCopySymlink()) options.addFlags(0x0C0);
    if (prefs.transferControlUseTemporaryFile()) options.addFlags(0x002);
    if (prefs.hasTransferControlFilter()) options.addFlags(0x004);
    if (prefs.transferControlSkipZyrFile()) options.addFlags(0x100);
    if (prefs.fileViewerShowHiddenFiles()) options.addFlags(0x010);
    if (prefs.fileViewerShowSystemFiles()) options.addFlags(0x020);
    options.setPartialDir(prefs.transferControlPartialFileDir().toStdString());
    options.setIncludeExcludeFilters(prefs.transferControlFilterIncludeFiles().toStdString(),
                                     prefs.transferControlFilterExcludeFiles().toStdString(),
                                     prefs.transferControlFilterIncludeDirs().toStdString(),
                                     prefs.transferControlFilterExcludeDirs().toStdString());
    return options;
}
