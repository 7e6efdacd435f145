// The transfer options a session window builds from the settings of a
// synchronisation run: the flags of each setting, the user and group maps a
// chown value gives (or, when it is no USER[:GROUP], the page's maps), the
// partial folder, and what an estimate and the run after it differ in.
#include <gtest/gtest.h>

#include <memory>

#include "client/engine-client/KobZyrTransferOptions.h"
#include "client/session-operations/VeskSessionOperation.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sync/VeskSyncRunSettings.h"

namespace {

// Settings as a page would give them; every switch off unless set.
struct Settings : VeskSyncRunSettings {
    // The overrides below return these fields at call time, so one object can be changed between
    // two calls of createSynchronizeOperation. While accepted is false the widget builds an
    // estimate, and once it is true a run. The underscore in update_ keeps the field apart from
    // the method update().
    bool accepted = false, toLocal = false, update_ = false, deletion = false, partial = false, links = false,
         numericIds = false, done = false;
    // The last four start as null strings, which the widget must treat as "not given": a null
    // partialFolder, for one, means resuming in place.
    QString source = QStringLiteral("/src"), destination = QStringLiteral("/dst"), partialFolder, chown, usermap,
            groupmap;
    // Both count only while done is true; otherwise the operation reports its total as unknown,
    // whatever they hold.
    qint64 size = 0;
    quint64 files = 0;

    bool runAccepted() const override { return accepted; }
    bool hasRemoteAsSource() const override { return toLocal; }
    QString sourceDirectory() const override { return source; }
    QString destinationDirectory() const override { return destination; }
    bool ignoreTimes() const override { return false; }
    bool update() const override { return update_; }
    bool sizeOnly() const override { return false; }
    bool existingOnly() const override { return false; }
    bool ignoreExisting() const override { return false; }
    bool noEmptyDirs() const override { return false; }
    qint64 maxSize() const override { return -1; }
    // This limit and the -1 of maxSize() must reach the options unchanged, so they differ from
    // each other to show up a swap.
    qint64 minSize() const override { return 100; }
    bool partialResuming() const override { return partial; }
    QString partialDir() const override { return partialFolder; }
    bool useChecksum() const override { return false; }
    bool hasDeleteFiles() const override { return deletion; }
    bool preserveModificationTimestamp() const override { return false; }
    bool omitDirModificationTimesampPreservation() const override { return false; }
    bool omitLinkModificationTimesampPreservation() const override { return false; }
    bool useBackup() const override { return false; }
    // With useBackup() false this text must not get through: the estimate test expects an empty
    // backupDir() in the options.
    QString backupDir() const override { return QStringLiteral("never used"); }
    QString backupSuffix() const override { return QStringLiteral("~"); }
    bool zsyncOptionsLinks() const override { return links; }
    bool zsyncOptionsSafeLinks() const override { return false; }
    bool zsyncOptionsCopyLinks() const override { return false; }
    bool zsyncOptionsCopyDirlinks() const override { return false; }
    bool zsyncOptionsCopyUnsafeLinks() const override { return false; }
    bool zsyncOptionsPerms() const override { return false; }
    bool zsyncOptionsExecutability() const override { return false; }
    bool zsyncOptionsOwner() const override { return false; }
    bool zsyncOptionsGroup() const override { return false; }
    bool zsyncOptionsDevices() const override { return false; }
    bool zsyncOptionsSpecials() const override { return false; }
    bool zsyncOptionsNumericIds() const override { return numericIds; }
    QString zsyncOptionsChmod() const override { return QString(); }
    QString zsyncOptionsUsermap() const override { return usermap; }
    QString zsyncOptionsGroupmap() const override { return groupmap; }
    QString zsyncOptionsChown() const override { return chown; }
    bool multiPlatformCompatibleZyrExclude() const override { return true; }
    // Appends to the caller's list and clears nothing. As multiPlatformCompatibleZyrExclude()
    // returns true, the widget is expected to pass true here, which gives "- *.o", "-H", "-H";
    // with false the second "-H" would be missing.
    void queryFilters(std::list<std::string>& filters, bool multiPlatform) const override {
        filters.push_back("- *.o");
        filters.push_back("-H");
        if (multiPlatform) filters.push_back("-H");
    }
    bool estimated() const override { return done; }
    qint64 transferSize() const override { return size; }
    quint64 numFiles() const override { return files; }
};

// A widget that is never connected, which is enough because building an operation needs only the
// widget and the settings.
std::unique_ptr<VeskSessionWidget> session() {
    auto site = std::unique_ptr<VeskEPServerConfiguration>(VeskEPServerConfiguration::asEmpty(nullptr));
    site->setHost(QStringLiteral("files.example"));
    site->setProtocol(VeskEPServerConfiguration::PROTOCOL_TCP_);
    QString password;
    return std::make_unique<VeskSessionWidget>(std::move(site), password, nullptr, false);
}

}  // namespace

// A usable chown value replaces both of the page's maps, even when it names one side only: "alice"
// gives "*:alice" and an empty group map, not "0:wheel". "a:b:c" has one part too many and ":"
// names nobody, so both fall back to the page's pair, as the empty value does.
TEST(SessionSynchronizationLaunch, AChownValueGivesTheMapsUnlessItIsNoUserAndGroup) {
    const auto widget = session();
    struct Case {
        const char *chown, *usermap, *groupmap;
    };
    // The page's own maps, used when the chown value gives none.
    const char* pageUser = "0:root";
    const char* pageGroup = "0:wheel";
    // A group alone changes the group alone, as rsync's --chown=:GROUP does.
    for (const Case& c :
         {Case{"alice", "*:alice", ""}, Case{"alice:staff", "*:alice", "*:staff"}, Case{":staff", "", "*:staff"},
          Case{"a:b:c", pageUser, pageGroup}, Case{":", pageUser, pageGroup}, Case{"", pageUser, pageGroup}}) {
        SCOPED_TRACE(c.chown);
        Settings s;
        // Settings are built anew for each case, so no chown value carries over to the next one.
        s.chown = QString::fromUtf8(c.chown);
        s.usermap = QString::fromUtf8(pageUser);
        s.groupmap = QString::fromUtf8(pageGroup);
        // The widget returns a raw pointer that the caller owns, so each test puts it into a
        // unique_ptr at once.
        std::unique_ptr<VeskSessionOperation> op(widget->createSynchronizeOperation(&s));
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->options().usermap(), c.usermap);
        EXPECT_EQ(op->options().groupmap(), c.groupmap);
    }
}

TEST(SessionSynchronizationLaunch, PartialResumingNamesItsFolderOrResumesInPlace) {
    const auto widget = session();
    Settings s;
    std::unique_ptr<VeskSessionOperation> none(widget->createSynchronizeOperation(&s));
    // The mask is non-zero if either bit is set, so this one check rules out both forms of partial
    // resuming.
    EXPECT_FALSE(none->options().flags() & (0x400 | 0x800));
    s.partial = true;
    std::unique_ptr<VeskSessionOperation> inPlace(widget->createSynchronizeOperation(&s));
    EXPECT_TRUE(inPlace->options().hasFlags(0x400));
    EXPECT_FALSE(inPlace->options().hasFlags(0x800));
    EXPECT_EQ(inPlace->options().partialDir(), "");
    s.partialFolder = QStringLiteral(".partial");
    std::unique_ptr<VeskSessionOperation> folder(widget->createSynchronizeOperation(&s));
    // The two bits exclude each other: naming a folder sets 0x800 and takes 0x400 away, instead of
    // adding to it.
    EXPECT_TRUE(folder->options().hasFlags(0x800));
    EXPECT_FALSE(folder->options().hasFlags(0x400));
    EXPECT_EQ(folder->options().partialDir(), ".partial");
}

TEST(SessionSynchronizationLaunch, AnEstimateAndItsRunDifferOnlyInTheListingFlagAndTheTotal) {
    const auto widget = session();
    for (const bool toLocal : {false, true}) {
        SCOPED_TRACE(toLocal ? "to local" : "to remote");
        Settings s;
        s.toLocal = toLocal;
        // Several switches are on so that the comparison of estimate and run covers more than the
        // listing flag.
        s.update_ = s.deletion = s.links = s.numericIds = true;
        std::unique_ptr<VeskSessionOperation> estimate(widget->createSynchronizeOperation(&s));
        ASSERT_NE(estimate, nullptr);
        EXPECT_EQ(estimate->type(), toLocal ? VeskSessionOperation::SESS_OP_TYPE_SYNC_TO_LOCAL
                                            : VeskSessionOperation::SESS_OP_TYPE_SYNC_TO_REMOTE);
        // The whole value is compared, 0x40008038, so a flag too many fails as well as a missing
        // one. It is the same in both directions, since toLocal shows in the operation's type and
        // not in the flags.
        EXPECT_EQ(estimate->options().flags(), 0x10u | 0x20 | 0x8 | 0x8000 | 0x40000000);
        // No estimate has completed yet, as done is still false, so there is no total to hand
        // over.
        EXPECT_TRUE(estimate->totalSizeUnknown());
        // The engine takes the built-in exclusion twice in its multi-platform
        // form.
        EXPECT_EQ(estimate->options().filters(), (std::list<std::string>{"- *.o", "-H", "-H"}));
        EXPECT_EQ(estimate->options().maxSize(), -1);
        EXPECT_EQ(estimate->options().minSize(), 100);
        EXPECT_EQ(estimate->options().backupDir(), "");

        // The estimate completed; Run then accepted the same settings.
        s.done = true;
        // Set together with done, as a completed estimate would report them; the run must carry
        // exactly these two numbers.
        s.size = 123456;
        s.files = 7;
        s.accepted = true;
        std::unique_ptr<VeskSessionOperation> run(widget->createSynchronizeOperation(&s));
        ASSERT_NE(run, nullptr);
        // Only 0x10 may go: 0x40008038 for the estimate becomes 0x40008028 for the run. A run that
        // kept the bit would still be a listing.
        EXPECT_EQ(run->options().flags(), estimate->options().flags() & ~0x10u);
        EXPECT_EQ(run->options().filters(), estimate->options().filters());
        EXPECT_FALSE(run->totalSizeUnknown());
        EXPECT_EQ(run->totalSize(), 123456);
        EXPECT_EQ(run->totalNumFiles(), 7);

        // A run without an estimate gets no total from the dialog.
        s.done = false;
        // The settings still hold 123456 bytes and 7 files here, so this shows that estimated()
        // decides whether the total is used, and not a size other than zero.
        std::unique_ptr<VeskSessionOperation> unestimated(widget->createSynchronizeOperation(&s));
        EXPECT_TRUE(unestimated->totalSizeUnknown());
    }
}
