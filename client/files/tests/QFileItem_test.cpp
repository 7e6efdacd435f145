// The file item's derived properties, the modes arithmetic an operation
// applies after a change of properties, the rename it applies after a
// rename, and the drag form it travels in.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "client/files/QFileItem.h"
#include "testsupport/qt/KobCapturedLog.h"

namespace {

// The item has no parent, so the caller owns it. The one type text fills both the type and its
// display name.
QFileItem* item(const QString& name, const QString& type, const QString& modes) {
    return new QFileItem(true, "/r", name, QString(), 0, QString(), type, type, QString(), QString(), QDateTime(),
                         QString(), modes, "o", "g", false, false, false);
}

// Neither three dots nor two dots with a trailing blank count as the parent entry, so names are
// compared untrimmed. Type names match in any letter case, and folder counts as directory.
TEST(QFileItem, TypesAndTheParentEntryAreReadAsTheListingNamesThem) {
    std::unique_ptr<QFileItem> a(item("...", "directory", ""));
    EXPECT_TRUE(a->isDirectory());
    EXPECT_FALSE(a->isToParent());
    std::unique_ptr<QFileItem> b(item(".. ", "FOLDER", ""));
    EXPECT_TRUE(b->isDirectory());
    EXPECT_FALSE(b->isToParent());
    std::unique_ptr<QFileItem> c(item("..", "symlink", ""));
    EXPECT_TRUE(c->isToParent());
    EXPECT_TRUE(c->isSymLink());
    EXPECT_FALSE(c->isSymLinkResolved());
    // Until a target type is given, the link counts as unresolved.
    c->setTypeSymLinkTo("Directory", "Folder", false);
    EXPECT_TRUE(c->isSymLinkResolved());
    EXPECT_TRUE(c->isSymLinkToDirectory());
}

// The names a download or a delete sends: one entry of the folder each,
// never a path, the folder itself or its parent.
TEST(QFileItem, OnlyPlainNamesAreTakenFromAListing) {
    // Of these eleven names five pass and six are refused. The NUL is joined on as a QChar because
    // a C string literal would end there. A backslash passes, being an ordinary character in a
    // POSIX name.
    const QStringList names = {
        "a.txt", "",        ".",      "..",    "a/b/slash.txt", "/abs", QString("nul") + QChar(0) + "x",
        "...",   ".hidden", "sp ace", "\\back"};
    const QStringList plain = {"a.txt", "...", ".hidden", "sp ace", "\\back"};
    // owned keeps the items alive while items lends bare pointers to plainNamed.
    std::vector<std::unique_ptr<QFileItem>> owned;
    QList<QFileItem*> items;
    for (const QString& name : names) {
        owned.emplace_back(item(name, "file", "rw-r--r--"));
        items << owned.back().get();
        EXPECT_EQ(QFileItem::isPlainName(name), plain.contains(name)) << name.toStdString();
    }
    QStringList refused;
    QStringList taken;
    // plainNamed fills refused before the loop body first runs. Comparing taken with plain also
    // checks the order, which has to follow the listing.
    for (const QFileItem* i : QFileItem::plainNamed(items, refused)) taken << i->filename();
    EXPECT_EQ(taken, plain);
    EXPECT_EQ(refused.size(), names.size() - plain.size());
    for (const QString& name : refused) EXPECT_FALSE(plain.contains(name));
}

TEST(QFileItem, ModesAreSetAndUnsetWithUnsetWinning) {
    // Traced in octal: 0755 with 020 set gives 0775. 04000 both set and unset ends cleared. 01777
    // without 01002 gives 0775, losing the sticky bit and write for others. The text r- reads as
    // 0400, and setting 01 gives 0401, written out as nine characters.
    struct Case {
        const char* before;
        bool set;
        uint16_t setBits;
        bool unset;
        uint16_t unsetBits;
        const char* after;
    } cases[] = {
        {"rwxr-xr-x", true, 020, false, 0, "rwxrwxr-x"}, {"rwsr-xr-x", true, 04000, true, 04000, "rwxr-xr-x"},
        {"rwSr-xr-x", false, 0, false, 0, "rwSr-xr-x"},  {"rwxrwxrwt", false, 0, true, 01002, "rwxrwxr-x"},
        {"r-", true, 01, false, 0, "r-------x"},  // a short text never reads past its end
    };
    for (const auto& c : cases) {
        std::unique_ptr<QFileItem> f(item("f", "File", c.before));
        f->updateModes(c.set, c.setBits, c.unset, c.unsetBits);
        EXPECT_EQ(f->modes().toStdString(), c.after) << c.before;
    }
    // A capital S is set-user-id without execute: 04000 + 0600 + 050 + 05.
    EXPECT_EQ(QFileItem::modesFromText("rwSr-xr-x"), 04655);
    // The log lines carry single blanks.
    kobtest::CapturedLog log;
    std::unique_ptr<QFileItem> f(item("f", "File", "rwxr-xr-x"));
    // The bits are logged in octal, so 020 appears as 20 and not as decimal 16.
    f->updateModes(true, 020, false, 0);
    EXPECT_TRUE(
        log.contains("kob::cmdr::sess_file_item::update_modes set true (20) unset false (0) modes_ rwxr-xr-x ..."))
        << log.startingWith("kob::cmdr::sess_file_item");
    EXPECT_TRUE(log.contains("kob::cmdr::sess_file_item::update_modes done (rwxrwxr-x)."))
        << log.startingWith("kob::cmdr::sess_file_item");
}

TEST(QFileItem, ARenameIsAppliedOnceAndOnlyWithAPendingName) {
    std::unique_ptr<QFileItem> f(item("old", "File", ""));
    // With no pending name this must leave the filename alone, not blank it.
    f->fixRename();
    EXPECT_EQ(f->filename(), "old");
    f->setFilenameToRename("new");
    f->fixRename();
    EXPECT_EQ(f->filename(), "new");
    EXPECT_TRUE(f->filenameToRename().isEmpty());
    f->fixRename();
    EXPECT_EQ(f->filename(), "new");
}

TEST(QFileItem, ClonesAndTheDragFormKeepWhatTheyShould) {
    std::unique_ptr<QFileItem> f(new QFileItem(true, "/r", "a b", "t", 12, "12", "SymLink", "Link", "File", "File",
                                               QDateTime::fromSecsSinceEpoch(1700000000), "2023/11/14", "rw-r--r--",
                                               "o", "g", false, true, false));
    f->setTypeSymLinkTo("File", "File", true);
    f->setFilenameToRename("x");
    f->setSelected(true);
    // A clone carries the link state but starts unselected and without the pending rename, so
    // fixRename on it changes nothing.
    std::unique_ptr<QFileItem> c(f->createClone(nullptr));
    EXPECT_TRUE(c->isSymLinkDead());
    EXPECT_TRUE(c->filenameToRename().isEmpty());
    EXPECT_FALSE(c->selected());
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        f->writeTo(out);
    }
    QDataStream in(bytes);
    std::unique_ptr<QFileItem> r(QFileItem::readFrom(in));
    // The drag form drops the dead mark, unlike the clone.
    EXPECT_FALSE(r->isSymLinkDead());
    EXPECT_EQ(r->filename(), "a b");
    EXPECT_EQ(r->size(), 12);
    EXPECT_EQ(r->modDateTime(), f->modDateTime());
    EXPECT_TRUE(r->isHidden());
    EXPECT_EQ(r->modes(), "rw-r--r--");
}

TEST(QFileItem, ALocalFolderAndADanglingLinkGetTheirTypes) {
    QTemporaryDir d;
    QDir(d.path()).mkdir("sub");
    // The target is never created, so the link dangles. QFileInfo follows links and reports such
    // an entry as not existing, so its type has to come from the link itself.
    QFile::link(d.path() + "/missing", d.path() + "/dead");
    std::unique_ptr<QFileItem> folder(new QFileItem(QFileInfo(d.path() + "/sub"), QString()));
    EXPECT_TRUE(folder->isDirectory());
    EXPECT_EQ(folder->directory(), d.path());
    std::unique_ptr<QFileItem> dead(new QFileItem(QFileInfo(d.path() + "/dead"), QString()));
    EXPECT_EQ(dead->type(), "SymLink");
    EXPECT_FALSE(dead->isRemote());
}

}  // namespace

namespace lean_rows {

// Every text reads back exactly as it was given, whether the item keeps it
// or makes it again from its value, in a copy and in the drag form too.
TEST(QFileItem, SizeAndTimeTextsReadBackAsGiven) {
    // Single-digit month, day, hour, minute and second make lost zero padding show up in the
    // texts.
    const QDateTime time(QDate(2026, 5, 4), QTime(3, 2, 1), Qt::LocalTime);
    struct Case {
        int64_t size;
        QString sizeText;
        QDateTime time;
        QString timeText;
    };
    // Some texts follow regularly from the value, such as 12,345 for 12345. Others only come
    // close: 1,2345 is grouped oddly, 03:02:02 is a second off the time, 8 stands beside size 7,
    // and one time text ends in a blank. Rebuilding those from the value would change them, so
    // they must be kept as given.
    const std::vector<Case> cases = {
        {12345, "12,345", time, "2026/05/04 03:02:01"},
        {12345, "12345", time, "2026/05/04 03:02"},
        {1234567, "1.234.567", time, "2026-05-04 03:02:01"},
        {12345, QString::fromUtf8("12\u00a0345"), time, "2026/05/04 03:02:02"},
        {12345, "1,2345", time, QString()},
        {12345, "12,345 bytes", QDateTime(), "2026/05/04 03:02:01"},
        {999, "999", QDateTime(QDate(999, 1, 2), QTime(3, 4, 5)), "0999/01/02 03:04:05"},
        {123, QString::fromUtf8("\u0661\u0662\u0663"), time, "2026/05/04 03:02:01 "},
        {-5, "-5", time, "x"},
        {0, QString(), time, "2026/05/04 03:02:01"},
        {7, "8", time, "2026/05/04 03:02:01"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QFileItem> f(new QFileItem(true, "/r", "n", QString(), c.size, c.sizeText, "File", "File",
                                                   QString(), QString(), c.time, c.timeText, "rw-r--r--", "o", "g",
                                                   false, false, false));
        std::unique_ptr<QFileItem> copy(f->createClone(nullptr));
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            f->writeTo(out);
        }
        QDataStream in(bytes);
        std::unique_ptr<QFileItem> read(QFileItem::readFrom(in));
        // A clone or a stream could lose the exact text while the original keeps it, so all three
        // are checked.
        for (const QFileItem* item : {f.get(), copy.get(), read.get()}) {
            EXPECT_EQ(item->sizeAsString(), c.sizeText) << c.sizeText.toStdString();
            EXPECT_EQ(item->modDateTimeAsString(), c.timeText) << c.timeText.toStdString();
            EXPECT_EQ(item->size(), c.size);
        }
    }
}

// Rows that show the same folder, owner, group, modes and type hold one
// copy of those texts between them, however each caller made its own,
// and still after rows of many other owners have been made.
TEST(QFileItem, RowsShareTheTextsTheyRepeat) {
    // Ten thousand distinct owners exceed twice the 4096 entries at which a table in
    // VeskSharedTexts.cpp is emptied, so the rows below come after such restarts.
    for (int i = 0; i < 10000; ++i) {
        QFileItem other(true, "/o", "n", QString(), 1, "1", "File", "File", QString(), QString(), QDateTime(),
                        QString(), "rw-r--r--", QString("o%1").arg(i), "g", false, false, false);
    }
    auto make = [](const QString& name) {
        // Joining pieces at run time gives each call buffers of its own, so equal addresses below
        // can't come from a common literal.
        return std::unique_ptr<QFileItem>(new QFileItem(
            true, QString("/r") + QString("/d"), name, QString(), 1, "1", QString("Fi") + "le",
            QString("DAT") + " File", QString(), QString(), QDateTime(), QString(), QString("rw-") + "r--r--",
            QString("ow") + "ner", QString("gr") + "oup", false, false, false));
    };
    const std::unique_ptr<QFileItem> a = make("a.dat"), b = make("b.dat");
    // Addresses are compared, not characters: equal texts in separate buffers would fail.
    EXPECT_EQ(a->owner().constData(), b->owner().constData());
    EXPECT_EQ(a->group().constData(), b->group().constData());
    EXPECT_EQ(a->modes().constData(), b->modes().constData());
    EXPECT_EQ(a->typeDisplayName().constData(), b->typeDisplayName().constData());
    EXPECT_EQ(b->owner(), "owner");
    EXPECT_EQ(b->directory(), "/r/d");
    // 0644 with 020 set gives 0664 for b alone. A change written into a shared record would alter
    // a as well, so a must keep its modes, while b goes on sharing its owner.
    b->updateModes(true, 0020, false, 0);
    EXPECT_EQ(b->modes(), "rw-rw-r--");
    EXPECT_EQ(a->modes(), "rw-r--r--");
    EXPECT_EQ(b->owner().constData(), a->owner().constData());
}

}  // namespace lean_rows
