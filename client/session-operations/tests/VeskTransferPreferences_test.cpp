// The flag word and the texts a transfer takes from the preferences.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "client/session-operations/VeskTransferPreferences.h"
#include "client/shell/VeskPreferences.h"

namespace {

// Runs preferences through transferOptionsFromPreferences and checks the options that come out.
// One test walks a table in which a row changes at most one preference and names the whole flag
// word expected; the other checks that non-ASCII text arrives as UTF-8 bytes.
struct Case {
    const char* name;
    std::function<void(VeskPreferences&)> change;
    // The complete word, not just the changed bits: copying links expects 0x103 | 0x0C0 = 0x1C3,
    // so a default lost on the way fails too.
    uint32_t flags;
};

TEST(TransferPreferences, EachPreferenceSetsItsFlagsFromTheDefaults) {
    // Asks before it overwrites, writes through temporaries, skips the
    // engine's own files.
    const uint32_t defaults = 0x001 | 0x002 | 0x100;
    const Case cases[] = {
        {"defaults", [](VeskPreferences&) {}, defaults},
        {"overwrite without asking",
         [](VeskPreferences& p) { p.setTransferControlOverwriteFileWithoutConfirmation(true); }, defaults & ~0x001u},
        {"copy links as links", [](VeskPreferences& p) { p.setTransferControlCopySymlink(true); }, defaults | 0x0C0},
        {"no temporaries", [](VeskPreferences& p) { p.setTransferControlUseTemporaryFile(false); }, defaults & ~0x002u},
        {"engine files too", [](VeskPreferences& p) { p.setTransferControlSkipZyrFile(false); }, defaults & ~0x100u},
        {"hidden files", [](VeskPreferences& p) { p.setFileViewerShowHiddenFiles(true); }, defaults | 0x010},
        {"system files", [](VeskPreferences& p) { p.setFileViewerShowSystemFiles(true); }, defaults | 0x020},
        {"a filter", [](VeskPreferences& p) { p.setTransferControlFilterExcludeFiles(QStringLiteral("*.o")); },
         defaults | 0x004},
    };
    for (const Case& c : cases) {
        // Made anew for each row, so that one row's change cannot leak into the next row's flags.
        const std::unique_ptr<VeskPreferences> prefs(VeskPreferences::asEmpty(nullptr));
        c.change(*prefs);
        // EXPECT lets the remaining rows run after a mismatch, and the name tells which row
        // failed.
        EXPECT_EQ(transferOptionsFromPreferences(*prefs).flags(), c.flags) << c.name;
    }
}

TEST(TransferPreferences, TheFiltersAndThePartialFolderTravelAsUtf8) {
    const std::unique_ptr<VeskPreferences> prefs(VeskPreferences::asEmpty(nullptr));
    prefs->setTransferControlFilterIncludeFiles(QStringLiteral("*.tx\u00e9"));
    prefs->setTransferControlPartialFileDir(QStringLiteral(".partiel-\u00e9"));
    const fs::KobZyrTransferOptions options = transferOptionsFromPreferences(*prefs);
    // U+00E9 becomes the two bytes C3 A9; a Latin-1 conversion would give the single byte E9 and
    // fail here.
    EXPECT_EQ(options.filterIncludeFiles(), "*.tx\xc3\xa9");
    EXPECT_EQ(options.partialDir(), ".partiel-\xc3\xa9");
}

}  // namespace
