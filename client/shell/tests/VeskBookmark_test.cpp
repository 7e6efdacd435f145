#include "client/shell/VeskBookmark.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <memory>

namespace {

constexpr qint64 kHourMs = 3600000;
constexpr qint64 kDayMs = 24 * kHourMs;

std::unique_ptr<VeskBookmark> read(const QByteArray& json) {
    return std::unique_ptr<VeskBookmark>(VeskBookmark::fromJson(QJsonDocument::fromJson(json).object(), nullptr));
}

// favorites and histories given by path; histories with count 0 and never
// used, in the order given.
std::unique_ptr<VeskBookmark> make(const QStringList& favorites, const QStringList& histories) {
    std::unique_ptr<VeskBookmark> b(VeskBookmark::asEmpty(nullptr));
    for (const QString& f : favorites) {
        b->addFavorite(f);
    }
    for (const QString& h : histories) {
        b->addHistory(h);
    }
    return b;
}

QStringList favorites(const VeskBookmark& b) {
    QStringList out;
    for (int i = 0; i < b.numFavorites(); ++i) {
        out << b.getFavorite(i)->path();
    }
    return out;
}

QStringList histories(const VeskBookmark& b) {
    QStringList out;
    for (int i = 0; i < b.numHistories(); ++i) {
        out << b.getHistory(i)->path();
    }
    return out;
}

}  // namespace

TEST(VeskBookmarkTest, JsonReadingAndWriting) {
    std::unique_ptr<VeskBookmark> empty(VeskBookmark::asEmpty(nullptr));
    std::unique_ptr<QJsonObject> j(empty->toJson());
    EXPECT_EQ(QJsonDocument(*j).toJson(QJsonDocument::Compact), QByteArray(R"({"favorites":[],"histories":[]})"));
    EXPECT_EQ(read("{}")->numFavorites(), 0);

    auto b = read(R"({"favorites": [{"path": "/a"}, 3, {"path": 7}],
                      "histories": [{"path": "/h", "countUsed": 5000000000, "lastUsed": "x"},
                                    {"path": "/g", "countUsed": 2.5},
                                    {"path": "/e", "countUsed": -4294967290, "lastUsed": 0}]})");
    EXPECT_EQ(favorites(*b), (QStringList{"/a", ""}));
    ASSERT_EQ(b->numHistories(), 3);
    auto history = [&](const char* path) {
        for (int i = 0; i < b->numHistories(); ++i) {
            if (b->getHistory(i)->path() == QLatin1String(path)) return b->getHistory(i);
        }
        return static_cast<VeskHistory*>(nullptr);
    };
    ASSERT_NE(history("/h"), nullptr);
    ASSERT_NE(history("/g"), nullptr);
    ASSERT_NE(history("/e"), nullptr);
    EXPECT_EQ(history("/h")->countUsed(), 4294967295u);
    EXPECT_FALSE(history("/h")->lastUsed().isValid());
    EXPECT_EQ(history("/g")->countUsed(), 0u);
    // Without a last-use time the age part is the full 64.
    EXPECT_EQ(history("/g")->indexUsed(), 64u);
    // A negative count keeps its low 32 bits; a time of 0 is the one a
    // history never used is written with, and reads back as never used.
    EXPECT_EQ(history("/e")->countUsed(), 6u);
    EXPECT_FALSE(history("/e")->lastUsed().isValid());
}

TEST(VeskBookmarkTest, UseIndexFavoursRecentAndFrequentUse) {
    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        qint64 ageMs;
        quint32 count;
        quint32 index;
    } cases[] = {
        {-1000, 3, 67},         // used now: no age (a clock set back too)
        {20 * kHourMs, 3, 13},  // within the day: 64 - 2 * 27
        {2 * kDayMs, 3, 3},     // within the month: no age part
        {40 * kDayMs, 3, 1},    // 3 - 10 below zero gives 1
        {2 * kDayMs, 0, 0},     // a sum of exactly 0 stays 0
        {40 * kDayMs, 4294967295u, 4294967285u},
    };
    for (const Case& c : cases) {
        VeskHistory h(QStringLiteral("/x"), c.count, now.addMSecs(-c.ageMs));
        EXPECT_EQ(h.indexUsed(), c.index) << c.ageMs;
    }
    EXPECT_EQ(VeskHistory::_indexAddedInDay(1), 62);
    EXPECT_EQ(VeskHistory::_indexAddedInDay(3), 60);
    EXPECT_EQ(VeskHistory::_indexAddedInDay(67108864), 10);
    EXPECT_EQ(VeskHistory::_indexAddedOverMonth(30 * kDayMs + kDayMs - 1), 0);
    EXPECT_EQ(VeskHistory::_indexAddedOverMonth(32 * kDayMs), -2);
}

TEST(VeskBookmarkTest, HistoriesAreSortedByUseThenByTime) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 week = now - 7 * kDayMs;
    // Equal use index 2: the later use first; equal in both: read order kept.
    auto b = read(QStringLiteral(R"({"histories": [
        {"path": "/older", "countUsed": 2, "lastUsed": %1},
        {"path": "/tie1", "countUsed": 2, "lastUsed": %2},
        {"path": "/tie2", "countUsed": 2, "lastUsed": %2},
        {"path": "/often", "countUsed": 9, "lastUsed": %1}]})")
                      .arg(week - kDayMs)
                      .arg(week)
                      .toUtf8());
    EXPECT_EQ(histories(*b), (QStringList{"/often", "/tie1", "/tie2", "/older"}));
}

TEST(VeskBookmarkTest, RecordingAUseCountsThePathAndPrunes) {
    auto b = make({}, {"/data/X"});
    b->historyOnUsed(QStringLiteral("/Data/x"), 10, 10);
    ASSERT_EQ(b->numHistories(), 1);
    EXPECT_EQ(b->getHistory(0)->path(), QStringLiteral("/data/X"));
    EXPECT_EQ(b->getHistory(0)->countUsed(), 1u);
    EXPECT_TRUE(b->getHistory(0)->lastUsed().isValid());

    struct Case {
        int maxFavorites;
        int maxHistories;
        int kept;
    } cases[] = {{10, 0, 0}, {10, -1, 7}, {-1, 5, 4}, {-6, 5, 7}, {2, 3, 3}};
    for (const Case& c : cases) {
        // Six histories used once, long ago.
        QJsonArray used;
        for (int i = 1; i <= 6; ++i) {
            used.append(QJsonObject{{"path", QStringLiteral("/%1").arg(i)}, {"countUsed", 1}, {"lastUsed", 1000}});
        }
        std::unique_ptr<VeskBookmark> h(VeskBookmark::fromJson(QJsonObject{{"histories", used}}, nullptr));
        h->historyOnUsed(QStringLiteral("/new"), c.maxFavorites, c.maxHistories);
        EXPECT_EQ(h->numHistories(), c.kept) << c.maxFavorites << " " << c.maxHistories;
        if (c.kept > 0) {
            // The folder just used comes first.
            EXPECT_EQ(h->getHistory(0)->path(), QStringLiteral("/new"));
        }
    }
}

TEST(VeskBookmarkTest, QueryGivesFavoritesThenHistoriesOnce) {
    auto b = make({"A", "B", "C"}, {"C", "A", "D", "E"});
    QList<QString> out{QStringLiteral("kept")};
    b->query(out, {QStringLiteral("D")}, 2, 3);
    EXPECT_EQ(out, (QList<QString>{"kept", "A", "B", "C", "E"}));

    out.clear();
    b->query(out, {QString()}, -1, 0);
    EXPECT_EQ(out, (QList<QString>{"A", "B", "C"}));
    out.clear();
    b->queryHistories(out, {QStringLiteral("a")}, -1);
    EXPECT_EQ(out, (QList<QString>{"C", "A", "D", "E"}));
}

TEST(VeskBookmarkTest, FavoritesAreAddedOnceAndMovedByPath) {
    auto b = make({"/tmp"}, {});
    EXPECT_FALSE(b->addFavorite(QStringLiteral("/Tmp")));
    EXPECT_TRUE(b->addFavorite(QStringLiteral("/b")));
    EXPECT_TRUE(b->addFavorite(QStringLiteral("/c")));
    EXPECT_FALSE(b->moveUpFavorite(QStringLiteral("/TMP")));
    EXPECT_FALSE(b->moveDownFavorite(QStringLiteral("/c")));
    EXPECT_FALSE(b->moveUpFavorite(QStringLiteral("/none")));
    EXPECT_TRUE(b->moveDownFavorite(QStringLiteral("/TMP")));
    EXPECT_TRUE(b->moveUpFavorite(QStringLiteral("/c")));
    EXPECT_EQ(favorites(*b), (QStringList{"/b", "/c", "/tmp"}));
    EXPECT_TRUE(b->removeFavorite(QStringLiteral("/C")));
    EXPECT_FALSE(b->removeFavorite(QStringLiteral("/c")));
    EXPECT_EQ(favorites(*b), (QStringList{"/b", "/tmp"}));

    auto one = make({"/only"}, {});
    EXPECT_FALSE(one->moveUpFavorite(QStringLiteral("/only")));
    EXPECT_FALSE(one->moveDownFavorite(QStringLiteral("/only")));
}

TEST(VeskBookmarkTest, BackupRestoreAndClear) {
    auto b = make({"/f1", "/f2"}, {"/h1", "/h2"});
    b->backup();
    b->removeFavorite(QStringLiteral("/f1"));
    b->removeHistory(QStringLiteral("/h2"));
    b->addFavorite(QStringLiteral("/f3"));
    b->restore();
    EXPECT_EQ(favorites(*b), (QStringList{"/f1", "/f2"}));
    EXPECT_EQ(histories(*b), (QStringList{"/h1", "/h2"}));
    // The backup went back into the lists: a second restore empties them.
    b->restore();
    EXPECT_EQ(b->numFavorites(), 0);
    EXPECT_EQ(b->numHistories(), 0);

    auto kept = make({"/f1"}, {"/h1"});
    kept->backup();
    kept->removeFavorite(QStringLiteral("/f1"));
    kept->clearBackup();
    kept->restore();
    EXPECT_EQ(kept->numFavorites(), 0);

    // A clone carries the lists, never the backup.
    auto source = make({"/f1"}, {"/h1"});
    source->backup();
    std::unique_ptr<VeskBookmark> clone(source->createClone(nullptr));
    clone->restore();
    EXPECT_EQ(clone->numFavorites(), 0);
    EXPECT_EQ(favorites(*source), (QStringList{"/f1"}));
}
