/*
 * Checks how a VeskPreferences record is built from JSON, written back and given its default
 * values, and how it hands out its speed limits and its locale. Several tests parse a JSON text
 * with read and then question the getters, while others start from asEmpty, which has to agree
 * with an empty JSON object. Lists of presets are compared as texts through presetTexts. The
 * locale test changes QLocale's default, which the whole process shares, so it has to put it back
 * before another test runs. The last test copies a VeskLocale on its own, without a record.
 */
#include "client/shell/VeskPreferences.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

#include "client/shell/VeskBookmark.h"
#include "client/shell/VeskSpeedLimit.h"
#include "client/shell/VeskSpeedLimitRegistry.h"

namespace {

// A text that does not parse gives an empty object here, so a typo in a test's JSON shows up as a
// record full of defaults and not as a parse error. The null parent leaves the unique_ptr as the
// owner.
std::unique_ptr<VeskPreferences> read(const char* json) {
    return std::unique_ptr<VeskPreferences>(
        VeskPreferences::fromJsonObject(QJsonDocument::fromJson(json).object(), nullptr));
}

QStringList presetTexts(VeskSpeedLimitRegistry* list) {
    QList<VeskSpeedLimit*> copies;
    // The list's own order is wanted, so sorting is off. With a null parent no QObject owns the
    // copies, which is why the loop deletes each one after taking its text.
    list->query(copies, false, nullptr);
    QStringList texts;
    for (VeskSpeedLimit* s : copies) {
        texts << s->valueAsString();
        delete s;
    }
    return texts;
}

}  // namespace

TEST(VeskPreferencesTest, EmptyObjectHasTheDefaults) {
    auto p = read("{}");
    std::unique_ptr<VeskPreferences> e(VeskPreferences::asEmpty(nullptr));
    // Both ways to a fresh record pass the same checks, so a default that is set in one of them
    // and forgotten in the other fails here.
    for (const VeskPreferences* r : {p.get(), e.get()}) {
        EXPECT_TRUE(r->applicationLog());
        EXPECT_TRUE(r->sessionLog());
        EXPECT_EQ(r->logLevel(), QStringLiteral("normal"));
        EXPECT_FALSE(r->logRolling());
        EXPECT_EQ(r->logRollingFileSize(), 1048576);
        EXPECT_EQ(r->logRollingBackups(), 5);
        EXPECT_EQ(r->externalCooperationLogKeepDays(), 3);
        EXPECT_EQ(r->transferControlConcurrentLimit(), 1);
        EXPECT_TRUE(r->transferControlSpeedLimit().isEmpty());
        EXPECT_TRUE(r->transferControlUseTemporaryFile());
        EXPECT_EQ(r->transferControlPartialFileDir(), QStringLiteral(".partial"));
        EXPECT_TRUE(r->transferControlSkipZyrFile());
        EXPECT_FALSE(r->hasTransferControlFilter());
        EXPECT_EQ(r->fileViewerMaximumFolderFavorites(), 10);
        EXPECT_EQ(r->fileViewerMaximumFolderHistories(), 10);
        EXPECT_TRUE(r->matchesFileViewerLocalFolderFavoritesAndHistoriesCacheManner(
            VeskPreferences::FAV_HIS_CACHE_MANNER_SHARE_));
        EXPECT_TRUE(r->fileViewerUseTrashOnLocal());
        EXPECT_FALSE(r->fileViewerShowHiddenSystemFiles());
        EXPECT_EQ(r->syncFolderMaximumRunConfFavorites(), 10);
        EXPECT_EQ(r->syncFolderMaximumRunConfHistories(), 10);
        EXPECT_FALSE(r->advancedKelvOptionsEnableMssConf());
        EXPECT_EQ(r->advancedSessOptionsMcd(), 0);
        EXPECT_FALSE(r->advancedFileViewStriptedSessionView());
        EXPECT_FALSE(r->advancedRecordTransportStat());
        // Without their keys these two stay null and are not empty objects, so callers have to
        // test the pointers before use.
        EXPECT_EQ(r->localBookmark(), nullptr);
        EXPECT_EQ(r->speedLimitRegistry(), nullptr);
    }
}

// A record's locale the user did not choose (a new record, an absent key,
// the "C" locale) is the default locale when the program speaks it, else
// the program's own language; a stored language is kept as read.
TEST(VeskPreferencesTest, ALocaleNobodyChoseIsALanguageOfTheProgram) {
    struct Case {
        const char* system;
        const char* stored;  // the file's "locale", null for none
        const char* expected;
    };
    // A default-constructed QLocale takes the current default, which the last line of the test
    // restores; otherwise later tests would run under the locale of the last case.
    const QLocale before;
    // With fr_FR as the default and nothing stored the result is en_US, but a stored fr_FR stays
    // fr_FR even under "C": the check for a spoken language applies to the fallback and not to a
    // stored choice.
    for (const Case& c : {Case{"C", nullptr, "en_US"}, Case{"C", "C", "en_US"}, Case{"C", "fr_FR", "fr_FR"},
                          Case{"fr_FR", nullptr, "en_US"}, Case{"ja_JP", nullptr, "ja_JP"},
                          Case{"ja_JP", "en_US", "en_US"}, Case{"en_US", "", "en_US"}}) {
        SCOPED_TRACE(std::string(c.system) + " / " + (c.stored != nullptr ? c.stored : "none"));
        QLocale::setDefault(QLocale(QString::fromLatin1(c.system)));
        QJsonObject json;
        // A null leaves the key out altogether, while "" is written as an empty string; both have
        // to end at the default locale.
        if (c.stored != nullptr) json.insert(QStringLiteral("locale"), QString::fromLatin1(c.stored));
        std::unique_ptr<VeskPreferences> read(VeskPreferences::fromJsonObject(json, nullptr));
        EXPECT_EQ(read->locale().name().toStdString(), c.expected);
        // A new record has no stored value to read, so asEmpty can be compared only in the cases
        // without one.
        if (c.stored == nullptr) {
            std::unique_ptr<VeskPreferences> empty(VeskPreferences::asEmpty(nullptr));
            EXPECT_EQ(empty->locale().name().toStdString(), c.expected);
        }
    }
    QLocale::setDefault(before);
}

TEST(VeskPreferencesTest, KeysAreTakenOnlyWhenTheirTypeFits) {
    auto p = read(R"({
        "applicationLog": "false", "sessionLog": false,
        "logRollingBackups": 2.5, "externalCooperationLogKeepDays": "7",
        "transferControlConcurrentLimit": 4294967296, "advancedSessOptionsMcd": -3,
        "logRollingFileSize": 6000000000, "fileViewerMaximumFolderFavorites": 4294967298,
        "fileViewerMaximumFolderHistories": 1.5, "syncFolderMaximumRunConfFavorites": "3",
        "transferControlPartialFileDir": "", "transferControlFilterIncludeFiles": 5,
        "transferControlFilterExcludeDirs": "*.o",
        "fileViewerLocalFolderFavoritesAndHistoriesCacheManner": "SHARE",
        "localBookmark": [], "speedLimitRegistry": "1M", "unknown": true})");
    EXPECT_TRUE(p->applicationLog());
    EXPECT_FALSE(p->sessionLog());
    // A fraction is still a number, so the key is taken, but it has no whole value: 2.5 gives 0,
    // neither 2 nor the default 5. The string "7" below is of the wrong type and leaves the
    // default 3.
    EXPECT_EQ(p->logRollingBackups(), 0);
    EXPECT_EQ(p->externalCooperationLogKeepDays(), 3);
    // Only the low 32 bits remain: 4294967296 is 2^32 and gives 0, and 4294967298 further down is
    // 2^32 + 2 and gives 2. The rolling file size is 64 bits wide and keeps 6000000000.
    EXPECT_EQ(p->transferControlConcurrentLimit(), 0);
    EXPECT_EQ(p->advancedSessOptionsMcd(), -3);
    EXPECT_EQ(p->logRollingFileSize(), 6000000000LL);
    EXPECT_EQ(p->fileViewerMaximumFolderFavorites(), 2);
    EXPECT_EQ(p->fileViewerMaximumFolderHistories(), 0);
    EXPECT_EQ(p->syncFolderMaximumRunConfFavorites(), 10);
    // An empty string has the right type, so it replaces the default ".partial".
    EXPECT_EQ(p->transferControlPartialFileDir(), QString());
    EXPECT_TRUE(p->transferControlFilterIncludeFiles().isEmpty());
    // One filter list is enough: the number given for the include files is ignored, and the text
    // for the excluded folders alone makes a filter.
    EXPECT_TRUE(p->hasTransferControlFilter());
    EXPECT_TRUE(p->matchesFileViewerLocalFolderFavoritesAndHistoriesCacheManner(QStringLiteral("share")));
    EXPECT_EQ(p->localBookmark(), nullptr);
    EXPECT_EQ(p->speedLimitRegistry(), nullptr);
    EXPECT_FALSE(p->toJsonObject().contains(QStringLiteral("unknown")));

    // Unlike the partial-file folder, an empty level counts as not given and falls back to
    // "normal". "Debug" and "debug" both come back in the case they were written in.
    struct Level {
        const char* json;
        QString level;
    } levels[] = {{R"({"logLevel": 3})", QStringLiteral("normal")},
                  {R"({"logLevel": ""})", QStringLiteral("normal")},
                  {R"({"logLevel": "Debug"})", QStringLiteral("Debug")},
                  {R"({"logLevel": "debug"})", QStringLiteral("debug")}};
    for (const Level& l : levels) {
        EXPECT_EQ(read(l.json)->logLevel(), l.level) << l.json;
    }
    EXPECT_FALSE(read(R"({"fileViewerLocalFolderFavoritesAndHistoriesCacheManner": "Individual"})")
                     ->matchesFileViewerLocalFolderFavoritesAndHistoriesCacheManner(QStringLiteral("share")));
}

TEST(VeskPreferencesTest, WriteAndReadKeepEveryKey) {
    auto p = read(R"({
        "locale": "de_DE", "applicationLog": false, "logLevel": "debug", "logRolling": true,
        "logRollingFileSize": 5000000000, "logRollingBackups": 9, "externalCooperationLog": true,
        "transferControlSpeedLimit": "5M", "transferControlFilterExcludeFiles": "*.tmp",
        "fileViewerLocalFolderFavoritesAndHistoriesCacheManner": "individual",
        "fileViewerShowSystemFiles": true, "advancedFileViewStripedSessionView": true,
        "advancedSessOptionsMcd": 4,
        "localBookmark": {"favorites": [{"path": "/tmp"}],
                          "histories": [{"path": "/var", "countUsed": 3, "lastUsed": 1700000000000}]},
        "speedLimitRegistry": {"speedLimits": [{"limitAsFormatted": "1M"}, {"limitAsFormatted": "Unlimited"}]}})");
    const QJsonObject first = p->toJsonObject();
    auto back = std::unique_ptr<VeskPreferences>(VeskPreferences::fromJsonObject(first, nullptr));
    // Two written forms are compared, since the input names just some of the keys. A key that is
    // never written would be missing on both sides, so the checks below look at single values as
    // well.
    EXPECT_EQ(back->toJsonObject(), first);
    EXPECT_EQ(first.value(QStringLiteral("locale")).toString(), QStringLiteral("de_DE"));
    EXPECT_EQ(first.value(QStringLiteral("logRollingFileSize")).toInteger(), 5000000000LL);
    // The key in the file and the getter, advancedFileViewStriptedSessionView, are spelled
    // differently. Renaming the key after the getter would lose the setting in files already
    // stored.
    EXPECT_TRUE(first.value(QStringLiteral("advancedFileViewStripedSessionView")).toBool());
    ASSERT_NE(back->localBookmark(), nullptr);
    // The record is the QObject parent of both parts, so they go when it goes and must not be
    // deleted separately.
    EXPECT_EQ(back->localBookmark()->parent(), back.get());
    EXPECT_EQ(back->localBookmark()->getHistory(0)->countUsed(), 3u);
    ASSERT_NE(back->speedLimitRegistry(), nullptr);
    EXPECT_EQ(back->speedLimitRegistry()->parent(), back.get());
    EXPECT_EQ(presetTexts(back->speedLimitRegistry()), (QStringList{"1M", "Unlimited"}));
    // Set by the key "fileViewerShowSystemFiles", whose name lacks the "Hidden" of the getter.
    EXPECT_TRUE(back->fileViewerShowHiddenSystemFiles());
}

TEST(VeskPreferencesTest, DisplayPresetsAddTheCurrentValidLimitOnce) {
    const QStringList defaults{VeskSpeedLimit::UNLIMITED, "100M", "10M", "1M", "100K"};
    // A valid limit that is not yet in the list goes to its end and is not sorted in: "5M" follows
    // "100K". "100M" is there already, and "fast" and the empty text are no limits, so the list
    // stays as it was.
    struct Case {
        const char* current;
        QStringList presets;
    } cases[] = {{"5M", defaults + QStringList{"5M"}}, {"100M", defaults}, {"fast", defaults}, {"", defaults}};
    for (const Case& c : cases) {
        std::unique_ptr<VeskPreferences> p(VeskPreferences::asEmpty(nullptr));
        p->setTransferControlSpeedLimit(QString::fromLatin1(c.current));
        std::unique_ptr<VeskSpeedLimitRegistry> list(p->createSpeedLimitRegistry(true, nullptr));
        EXPECT_EQ(presetTexts(list.get()), c.presets) << c.current;
        // Asked for after the list with the current limit, and still the plain defaults: adding
        // "5M" to one list must not leave it in the next.
        std::unique_ptr<VeskSpeedLimitRegistry> plain(p->createSpeedLimitRegistry(false, nullptr));
        EXPECT_EQ(presetTexts(plain.get()), defaults);
    }
    // A held list is cloned, and setting one keeps a copy.
    std::unique_ptr<VeskPreferences> p(VeskPreferences::asEmpty(nullptr));
    std::unique_ptr<VeskSpeedLimitRegistry> mine(VeskSpeedLimitRegistry::asEmpty(nullptr));
    mine->add(QStringLiteral("2M"));
    p->setSpeedLimitRegistry(mine.get());
    // Added after the record took its copy, so it must not show up below. The result is "2M"
    // alone, which also shows that a held list replaces the defaults and is not added to them.
    mine->add(QStringLiteral("3M"));
    std::unique_ptr<VeskSpeedLimitRegistry> list(p->createSpeedLimitRegistry(false, nullptr));
    EXPECT_EQ(presetTexts(list.get()), QStringList{"2M"});
}

TEST(VeskLocaleTest, CopiesLocaleAndLabelAndDescribesThem) {
    VeskLocale l(QStringLiteral("fr_FR"));
    l.setLabel(QStringLiteral("French"));
    VeskLocale copy(l);
    // Declared first and assigned on a line of its own so that operator= runs; an initialisation
    // with = would use the copy constructor a second time.
    VeskLocale assigned;
    assigned = l;
    for (const VeskLocale* c : {&copy, &assigned}) {
        EXPECT_EQ(c->name(), QStringLiteral("fr_FR"));
        EXPECT_EQ(c->label(), QStringLiteral("French"));
        EXPECT_EQ(c->parent(), nullptr);
    }
    EXPECT_EQ(l.language(), QLocale::French);
    EXPECT_EQ(l.country(), QLocale::France);
    // The first "French" is the label set above and the second the name of the language, so a
    // label equal to that name appears twice.
    EXPECT_EQ(l.toDescription(), QStringLiteral("French - French (France)"));
}
