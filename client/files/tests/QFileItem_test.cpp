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

namespace {

QFileItem* item(const QString& name, const QString& type, const QString& modes) {
    return new QFileItem(true, "/r", name, QString(), 0, QString(), type, type, QString(), QString(), QDateTime(),
                         QString(), modes, "o", "g", false, false, false);
}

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
    c->setTypeSymLinkTo("Directory", "Folder", false);
    EXPECT_TRUE(c->isSymLinkResolved());
    EXPECT_TRUE(c->isSymLinkToDirectory());
}

// The names a download or a delete sends: one entry of the folder each,
// never a path, the folder itself or its parent.
TEST(QFileItem, OnlyPlainNamesAreTakenFromAListing) {
    const QStringList names = {
        "a.txt", "",        ".",      "..",    "a/b/slash.txt", "/abs", QString("nul") + QChar(0) + "x",
        "...",   ".hidden", "sp ace", "\\back"};
    const QStringList plain = {"a.txt", "...", ".hidden", "sp ace", "\\back"};
    std::vector<std::unique_ptr<QFileItem>> owned;
    QList<QFileItem*> items;
    for (const QString& name : names) {
        owned.emplace_back(item(name, "file", "rw-r--r--"));
        items << owned.back().get();
        EXPECT_EQ(QFileItem::isPlainName(name), plain.contains(name)) << name.toStdString();
    }
    QStringList refused;
    QStringList taken;
    for (const QFileItem* i : QFileItem::plainNamed(items, refused)) taken << i->filename();
    EXPECT_EQ(taken, plain);
    EXPECT_EQ(refused.size(), names.size() - plain.size());
    for (const QString& name : refused) EXPECT_FALSE(plain.contains(name));
}

TEST(QFileItem, ModesAreSetAndUnsetWithUnsetWinning) {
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
    EXPECT_EQ(QFileItem::modesFromText("rwSr-xr-x"), 04655);
}

TEST(QFileItem, ARenameIsAppliedOnceAndOnlyWithAPendingName) {
    std::unique_ptr<QFileItem> f(item("old", "File", ""));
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
    QFile::link(d.path() + "/missing", d.path() + "/dead");
    std::unique_ptr<QFileItem> folder(new QFileItem(QFileInfo(d.path() + "/sub"), QString()));
    EXPECT_TRUE(folder->isDirectory());
    EXPECT_EQ(folder->directory(), d.path());
    std::unique_ptr<QFileItem> dead(new QFileItem(QFileInfo(d.path() + "/dead"), QString()));
    EXPECT_EQ(dead->type(), "SymLink");
    EXPECT_FALSE(dead->isRemote());
}

}  // namespace
