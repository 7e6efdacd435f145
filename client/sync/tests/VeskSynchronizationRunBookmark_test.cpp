/*
 * Checks how runs are ranked, pruned, counted and saved per site. Most tests build a run or a
 * history entry from the JSON form of the defaults, hand it to a bookmark through fromJson or
 * historyOnUsed, and compare the resulting order of source folders. An online bookmark ties such a
 * bookmark to a site key, counts its references, and is written into the site repository by a
 * static save. The two repository tests go through the file on disk and a Python process, so they
 * also check the stored format and the locking.
 */
#include "client/sync/VeskSynchronizationRunBookmark.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <chrono>
#include <memory>
#include <optional>

#include "client/shell/VeskPersistentUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/VeskSynchronizationRunConfigurationBookmark.h"
#include "client/sync/VeskSynchronizationRunConfigurationOnlineBookmark.h"
#include "testsupport/RunCommand.h"
#include "testsupport/SpawnedProgram.h"

namespace {

using History = VeskSynchronizationRunConfigurationHistory;
// One day in milliseconds. It is 64-bit because products such as 100 * DAY, 8640000000, do not fit
// in 32 bits.
constexpr qint64 DAY = 86400000;

// A run from /src/<n> to /dst.
QJsonObject runJson(int n) {
    // The written defaults are the base because _fromJson fails when a required key is missing; an
    // object with the two folders alone would not load.
    VeskSynchronizationRunConfiguration defaults;
    QJsonObject o;
    defaults._toJson(o);
    o.insert(QStringLiteral("sourceDirectory"), QStringLiteral("/src/%1").arg(n));
    o.insert(QStringLiteral("destinationDirectory"), QStringLiteral("/dst"));
    return o;
}

// Callers pass *run(n), a temporary that dies at the end of the statement, so a bookmark that
// keeps the run has to copy it.
std::unique_ptr<VeskSynchronizationRunConfiguration> run(int n) {
    auto c = std::make_unique<VeskSynchronizationRunConfiguration>();
    EXPECT_TRUE(c->_fromJson(runJson(n)));
    return c;
}

// The count is a double so that a test can go past the 32-bit range, as 1e12 does below. The time
// is stored as milliseconds since the epoch.
QJsonObject historyJson(int n, double countUsed, const QDateTime& lastUsed) {
    QJsonObject o = runJson(n);
    o.insert(QStringLiteral("countUsed"), countUsed);
    o.insert(QStringLiteral("lastUsed"), lastUsed.toMSecsSinceEpoch());
    return o;
}

// The source folders of the histories in list order.
QStringList order(const VeskSynchronizationRunBookmark& b) {
    QStringList out;
    for (int i = 0; i < b.numHistories(); ++i) out << b.getHistory(i)->sourceDirectory();
    return out;
}

// The expected figures fit one rule: the use count plus, for an age under a day, a bonus of 64
// less two for each binary digit of the age in milliseconds. An age of 1000 has ten digits, so 5 +
// 64 - 20 = 49; DAY - 1 has 27, so 5 + 64 - 54 = 15. A last use in the future ranks like one of
// age 0.
TEST(VeskSynchronizationRunBookmarkTest, RankingIndexRewardsRecentUseAndPenalisesOldUse) {
    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        double count;
        qint64 age;
        quint32 index;
    };
    // Beyond 30 whole days, one is taken off per further day: 40 days turn 50 into 40, while 30
    // days and 23 hours cost nothing. The result stays between 1 and 4294967295, so 3 uses 100
    // days ago give 1 instead of going negative, and a full count does not wrap round when the
    // bonus is added.
    const Case cases[] = {
        {5, 0, 69},
        {5, -1000, 69},  // in the future
        {5, 1, 67},
        {5, 3, 65},
        {5, 1000, 49},
        {5, 60000, 37},
        {5, 3600000, 25},
        {5, DAY - 1, 15},
        {5, 2 * DAY, 5},
        {5, 30 * DAY + 23 * 3600000, 5},
        {50, 31 * DAY, 49},
        {50, 40 * DAY, 40},
        {3, 100 * DAY, 1},
        {4294967295.0, 0, 4294967295u},
        {1e12, 2 * DAY, 4294967295u},
        {0, 30 * DAY + DAY, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + " " + std::to_string(c.age));
        // The ages are measured from the same now that indexUsed receives, so the exact figures do
        // not depend on how long the loop runs.
        std::unique_ptr<History> h(History::fromJson(historyJson(1, c.count, now.addMSecs(-c.age)), nullptr));
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->indexUsed(now), c.index);
    }
    // An entry that was never used has no last use, yet it gets the whole bonus: 0 + 64.
    std::unique_ptr<History> fresh(History::createInstance(*run(1), nullptr));
    EXPECT_EQ(fresh->countUsed(), 0u);
    EXPECT_TRUE(fresh->lastUsed().isNull());
    EXPECT_EQ(fresh->indexUsed(now), 64u);
    fresh->onUsed();
    EXPECT_EQ(fresh->countUsed(), 1u);
    // The time of use now comes from the clock, so the exact index depends on the milliseconds
    // that have passed. 1 + 64 = 65 is the most it can be, and 1 is the floor.
    EXPECT_LE(fresh->indexUsed(), 65u);
    EXPECT_GE(fresh->indexUsed(QDateTime::currentDateTime().addMSecs(1)), 1u);
}

// A history that cannot be read in full is dropped, whereas a favorite that fails part way is kept
// with the settings read up to that point. Elements that are not objects, such as 3 and "x", are
// left out of their lists.
TEST(VeskSynchronizationRunBookmarkTest, LoadingDropsUnreadableHistoriesAndRanksTheRest) {
    const QDateTime now = QDateTime::currentDateTime();
    QJsonObject noCount = historyJson(9, 1, now);
    noCount.remove(QStringLiteral("countUsed"));
    QJsonObject badPayload = historyJson(8, 1, now);
    // A number where a bool is expected makes the run itself unreadable, although countUsed and
    // lastUsed are in order.
    badPayload.insert(QStringLiteral("sizeOnly"), 1);
    QJsonObject favoriteWithoutMaxSize = runJson(7);
    favoriteWithoutMaxSize.insert(QStringLiteral("useChecksum"), true);
    favoriteWithoutMaxSize.insert(QStringLiteral("ignoreExisting"), true);
    // maxSize is read after ignoreExisting and before useChecksum. Its absence stops the reading
    // between the two, so the first arrives as true and the second keeps its default of false.
    favoriteWithoutMaxSize.remove(QStringLiteral("maxSize"));
    const QJsonObject json{
        {"favorites", QJsonArray{favoriteWithoutMaxSize, 3, runJson(6)}},
        {"histories", QJsonArray{historyJson(1, 2, now.addMSecs(-2 * DAY)), noCount, "x", badPayload,
                                 historyJson(2, 2, now.addMSecs(-DAY)), historyJson(3, 9, now.addMSecs(-2 * DAY))}},
    };
    std::unique_ptr<VeskSynchronizationRunBookmark> b(VeskSynchronizationRunBookmark::fromJson(json, nullptr));
    ASSERT_EQ(b->numFavorites(), 2);
    EXPECT_TRUE(b->getFavorite(0)->ignoreExisting());
    EXPECT_FALSE(b->getFavorite(0)->useChecksum());
    // The bookmark is the Qt parent of its entries and deletes them with itself; a pointer from
    // getFavorite is not the caller's to free.
    EXPECT_EQ(b->getFavorite(0)->parent(), b.get());
    EXPECT_EQ(b->getFavorite(2), nullptr);
    // 3 has the highest count; 1 and 2 tie, the later use first.
    EXPECT_EQ(order(*b), (QStringList{"/src/3", "/src/2", "/src/1"}));

    // A list that is missing and one that is not an array both load as empty, and writing puts
    // both keys back as empty arrays.
    std::unique_ptr<VeskSynchronizationRunBookmark> empty(
        VeskSynchronizationRunBookmark::fromJson(QJsonObject{{"histories", 1}}, nullptr));
    const std::unique_ptr<QJsonObject> written(empty->toJson());
    EXPECT_EQ(*written, (QJsonObject{{"favorites", QJsonArray()}, {"histories", QJsonArray()}}));
}

// Each *run(n) is a new object, so the refusal of a second add and the removal rest on comparing
// settings, not addresses.
TEST(VeskSynchronizationRunBookmarkTest, FavoritesAreAddedOnceAndRemovedByMatch) {
    VeskSynchronizationRunBookmark b;
    EXPECT_TRUE(b.addFavorite(*run(1)));
    EXPECT_FALSE(b.addFavorite(*run(1)));
    EXPECT_TRUE(b.addFavorite(*run(2)));
    EXPECT_FALSE(b.removeFavorite(*run(3)));
    EXPECT_TRUE(b.removeFavorite(*run(1)));
    ASSERT_EQ(b.numFavorites(), 1);
    EXPECT_EQ(b.getFavorite(0)->sourceDirectory(), QStringLiteral("/src/2"));

    QList<VeskSynchronizationRunConfiguration*> clones;
    // The result is a list of copies. With a null parent nothing else owns them, hence the
    // qDeleteAll below.
    b.queryFavorites(clones, nullptr, -1);
    ASSERT_EQ(clones.size(), 1);
    EXPECT_NE(clones[0], b.getFavorite(0));
    EXPECT_TRUE(clones[0]->matches(*b.getFavorite(0)));
    qDeleteAll(clones);
}

TEST(VeskSynchronizationRunBookmarkTest, RecordedRunsAreCountedRankedAndPruned) {
    struct Case {
        int maxFavorites, maxHistories, left;
    };
    // With no favorites stored, the rows fit a limit that is the smaller of maxHistories and the
    // sum of both numbers, where a negative limit means no pruning. So -1 and 5 keep 4, -1 and 0
    // give -1 and keep all 7, and 10 and 0 keep none.
    const Case cases[] = {{10, 5, 5}, {-1, 5, 4}, {10, -1, 7}, {-1, 0, 7}, {10, 0, 0}};
    const QDateTime twoDaysAgo = QDateTime::currentDateTime().addMSecs(-2 * DAY);
    QJsonArray histories;
    // Counts far apart, used two days ago: the index is the count alone.
    for (int n = 6; n >= 1; --n) histories.append(historyJson(n, (7 - n) * 100, twoDaysAgo));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.maxFavorites) + " " + std::to_string(c.maxHistories));
        std::unique_ptr<VeskSynchronizationRunBookmark> b(
            VeskSynchronizationRunBookmark::fromJson(QJsonObject{{"histories", histories}}, nullptr));
        ASSERT_EQ(b->numHistories(), 6);
        // A new run: one use now ranks it below the others.
        b->historyOnUsed(*run(7), nullptr, c.maxFavorites, c.maxHistories);
        EXPECT_EQ(b->numHistories(), c.left);
        // Pruning takes the lowest ranks, and the run just recorded is not spared: with 5 left,
        // /src/6 and /src/7 are gone.
        EXPECT_EQ(order(*b),
                  (QStringList{"/src/1", "/src/2", "/src/3", "/src/4", "/src/5", "/src/6", "/src/7"}.mid(0, c.left)));
    }
    // A run that matches an entry counts there and moves it up.
    VeskSynchronizationRunBookmark b;
    b.historyOnUsed(*run(1), nullptr, -1, -1);
    b.historyOnUsed(*run(2), nullptr, -1, -1);
    b.historyOnUsed(*run(2), nullptr, -1, -1);
    // Two uses of /src/2 beat the single, no more recent use of /src/1, and the second use raised
    // the count instead of adding a third entry.
    EXPECT_EQ(order(b), (QStringList{"/src/2", "/src/1"}));
    EXPECT_EQ(b.getHistory(0)->countUsed(), 2u);
    // Unlike historyOnUsed, addHistory refuses a run that is already listed.
    EXPECT_FALSE(b.addHistory(*run(1)));
}

TEST(VeskSynchronizationRunBookmarkTest, OnlineBookmarkIsReferenceCounted) {
    VeskSynchronizationRunConfigurationOnlineBookmarkKey key(QStringLiteral("Site-1"));
    std::unique_ptr<VeskSynchronizationRunConfigurationOnlineBookmark> online(
        VeskSynchronizationRunConfigurationOnlineBookmark::asEmpty(key, nullptr));
    // A new online bookmark holds no reference yet. release() returns true just when it gives up
    // the last one, so after two retains the second release reports it, and a surplus release
    // reports false.
    EXPECT_FALSE(online->release());
    EXPECT_TRUE(online->retain());
    EXPECT_TRUE(online->retain());
    EXPECT_FALSE(online->release());
    EXPECT_TRUE(online->release());
    EXPECT_FALSE(online->release());
    EXPECT_TRUE(VeskSynchronizationRunConfigurationOnlineBookmarkKey(QStringLiteral("A")) < key);

    // Without a bookmark every forwarding answers nothing.
    VeskSynchronizationRunConfigurationOnlineBookmark none(key, nullptr, nullptr);
    EXPECT_FALSE(none.addFavorite(*run(1)));
    EXPECT_EQ(none.numHistories(), 0);
    EXPECT_EQ(none.getFavorite(0), nullptr);
    none.historyOnUsed(*run(1), -1, -1);
}

// Runs recorded while a session is open reach the site repository when the
// last reference goes; Python's json reads them back from the file.
TEST(VeskSynchronizationRunBookmarkTest, SavedIntoTheSiteRepositoryAndReadBackByPython) {
    std::vector<VeskEPServerConfiguration*> sites;
    for (const char* id : {"other-site", "Site-1"}) {
        auto* s = new VeskEPServerConfiguration();
        s->setId(QString::fromLatin1(id));
        s->setName(QString::fromLatin1(id));
        sites.push_back(s);
    }
    ASSERT_TRUE(VeskPersistentUtility::saveServerConfigurations(sites));

    std::unique_ptr<VeskSynchronizationRunConfigurationOnlineBookmark> online(
        VeskSynchronizationRunConfigurationOnlineBookmark::forSite(*sites[1], nullptr));
    // The online bookmark is used long after this, so forSite must not leave it pointing into the
    // site objects.
    VeskPersistentUtility::deleteServerConfigurations(sites);
    ASSERT_TRUE(online->retain());
    ASSERT_TRUE(online->addFavorite(*run(7)));
    online->historyOnUsed(*run(1), 10, 5);
    for (int i = 0; i < 30; ++i) online->historyOnUsed(*run(2), 10, 5);
    // This is use 31 of /src/2, and the limit of 1 now drops /src/1, which the earlier limit of 5
    // had kept.
    online->historyOnUsed(*run(2), 10, 1);
    // A true result tells the caller that the session is over; the test then calls save itself.
    ASSERT_TRUE(online->release());
    // The key's id differs from the stored one in letter case only.
    VeskSynchronizationRunConfigurationOnlineBookmark::save(
        VeskSynchronizationRunConfigurationOnlineBookmarkKey(QStringLiteral("site-1")), *online);

    const QString repository =
        VeskPersistentUtility::appConfigurationLocation() + QStringLiteral("/server_conf.repo.json");
    // The site without runs must yield None. Printing 31 and not 31.0 shows that the count is
    // stored as a whole number, and the comparison with 0 would raise an error if lastUsed were
    // text.
    const zyrtest::CommandResult r = zyrtest::runCommand(
        {zyrtest::python(), "-c",
         "import json,sys\n"
         "d={s['id']:s.get('syncRunConfBookmark') for s in json.load(open(sys.argv[1]))['servers']}\n"
         "b=d['Site-1']\n"
         "print(d['other-site'], [f['sourceDirectory'] for f in b['favorites']],\n"
         "      [(h['sourceDirectory'], h['countUsed'], h['lastUsed'] > 0) for h in b['histories']])",
         repository.toStdString()});
    EXPECT_EQ(r.out, "None ['/src/7'] [('/src/2', 31, True)]\n") << r.err;

    // A fresh session of the site reads them back ranked.
    std::vector<VeskEPServerConfiguration*> again;
    VeskPersistentUtility::loadServerConfigurations(again, nullptr);
    // The order of the sites is kept as well, so index 1 is again Site-1.
    ASSERT_EQ(again.size(), 2u);
    ASSERT_NE(again[1]->syncRunConfBookmark(), nullptr);
    std::unique_ptr<VeskSynchronizationRunConfigurationOnlineBookmark> back(
        VeskSynchronizationRunConfigurationOnlineBookmark::forSite(*again[1], nullptr));
    VeskPersistentUtility::deleteServerConfigurations(again);
    EXPECT_EQ(order(*back->bookmark()), QStringList{"/src/2"});
    EXPECT_EQ(back->numFavorites(), 1);

    // No site of that id, or no id: nothing is written.
    const QByteArray before = [&] {
        QFile f(repository);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    VeskSynchronizationRunConfigurationOnlineBookmark::save(
        VeskSynchronizationRunConfigurationOnlineBookmarkKey(QStringLiteral("missing")), *online);
    VeskSynchronizationRunConfigurationOnlineBookmark::save(VeskSynchronizationRunConfigurationOnlineBookmarkKey(),
                                                            *online);
    QFile f(repository);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Saving a site's runs is one load-change-save under the repository's lock:
// the sites another client adds meanwhile under the lock are kept. The other
// client is a Python program that takes the same lock (flock on the file's
// ".lock" beside it) and adds its sites as JSON, replacing the file as a
// whole; it starts its rounds when this process starts its own. (A forked
// copy of this process could hang in a lock another thread held at the
// fork.)
constexpr const char* OTHER_CLIENT = R"(
import fcntl, json, os, sys
path, rounds = sys.argv[1], int(sys.argv[2])
print("ready", flush=True)
sys.stdin.readline()
for i in range(rounds):
    with open(path + ".lock", "a+") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        with open(path) as f:
            whole = json.load(f)
        whole["servers"].append({"id": "added-%d" % i})
        other = path + ".other"
        with os.fdopen(os.open(other, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
            json.dump(whole, f)
        os.replace(other, path)
print("done", flush=True)
)";

// If save loaded the file before taking the lock, a site added in between would be overwritten,
// and the final count would fall below 26, the own site plus 25 added ones.
TEST(VeskSynchronizationRunBookmarkTest, SavingRunsWhileAnotherClientAddsSitesLosesNone) {
    std::vector<VeskEPServerConfiguration*> sites;
    auto* own = new VeskEPServerConfiguration();
    own->setId(QStringLiteral("Site-1"));
    sites.push_back(own);
    ASSERT_TRUE(VeskPersistentUtility::saveServerConfigurations(sites));
    std::unique_ptr<VeskSynchronizationRunConfigurationOnlineBookmark> online(
        VeskSynchronizationRunConfigurationOnlineBookmark::forSite(*own, nullptr));
    VeskPersistentUtility::deleteServerConfigurations(sites);
    ASSERT_TRUE(online->addFavorite(*run(7)));

    constexpr int kRounds = 25;
    zyrtest::SpawnedProgram other({zyrtest::python(), "-c", OTHER_CLIENT,
                                   VeskPersistentUtility::serverConfigurationsPath().toStdString(),
                                   std::to_string(kRounds)});
    // Waiting for "ready" takes the start-up time of Python out of the race; otherwise this
    // process could finish its rounds before the other began.
    ASSERT_EQ(other.readLine(std::chrono::seconds(30)), std::optional<std::string>("ready"));
    other.write("go\n");
    for (int i = 0; i < kRounds; ++i) {
        VeskSynchronizationRunConfigurationOnlineBookmark::save(
            VeskSynchronizationRunConfigurationOnlineBookmarkKey(QStringLiteral("Site-1")), *online);
    }
    // The file may be judged only once the other client has finished its rounds and exited with 0;
    // a failure in its script would end it with another code.
    ASSERT_EQ(other.readLine(std::chrono::seconds(60)), std::optional<std::string>("done"));
    ASSERT_EQ(other.wait(std::chrono::seconds(30)), std::optional<int>(0));

    std::vector<VeskEPServerConfiguration*> back;
    ASSERT_TRUE(VeskPersistentUtility::loadServerConfigurations(back, nullptr));
    // The size is taken before the list is handed to deleteServerConfigurations.
    const size_t count = back.size();
    // The start value of -1 tells a site that is missing or has no bookmark from one whose
    // favorites were lost, which would give 0.
    int favorites = -1;
    for (const VeskEPServerConfiguration* s : back) {
        if (s->id() == QStringLiteral("Site-1") && s->syncRunConfBookmark()) {
            std::unique_ptr<VeskSynchronizationRunConfigurationOnlineBookmark> saved(
                VeskSynchronizationRunConfigurationOnlineBookmark::forSite(*s, nullptr));
            favorites = saved->numFavorites();
        }
    }
    VeskPersistentUtility::deleteServerConfigurations(back);
    EXPECT_EQ(count, size_t(kRounds + 1));
    EXPECT_EQ(favorites, 1);
}

}  // namespace
