// The folder cache: its own copies in and out, its view options, the
// corrections after a rename, a change of modes and the resolution of a
// link, and a folder dropped with its subfolders only.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <memory>

#include "client/files/VeskFolderCache.h"

namespace {

// The new item belongs to the caller, and type serves as both the type and its display text. The
// folder is fixed at "/a", whatever path the item is later stored under.
QFileItem* entry(const QString& name, const QString& type = "File") {
    return new QFileItem(true, "/a", name, QString(), 1, "1", type, type, QString(), QString(), QDateTime(), QString(),
                         "rw-r--r--", "o", "g", false, false, false);
}

// Global because a Qt message handler is a plain function pointer and can capture nothing. Lines
// pile up until a test clears them.
QStringList g_lines;
void keepLines(QtMsgType, const QMessageLogContext&, const QString& line) {
    g_lines << line;
}

QStringList names(const QList<QFileItem*>& items) {
    QStringList n;
    for (const QFileItem* i : items) n << i->filename();
    return n;
}

TEST(FolderCache, KeepsItsOwnCopiesAndAnswersOnlyForTheSameViewOptions) {
    VeskFolderCacheRegistry reg;
    {
        QList<QFileItem*> listing = {entry("a.txt"), entry("l", "SymLink")};
        // The last argument is the link count handed back by a hit: 1 here, for the one SymLink
        // entry.
        reg.updateCache("/a", false, false, listing, 1);
        qDeleteAll(listing);  // the pane's own items go; the cache's stay
    }
    // Starting with an item in the list and -1 in links tells the outcomes apart: a miss leaves
    // both as they were, a hit appends after "already" and overwrites the count.
    QList<QFileItem*> out = {entry("already")};
    int64_t links = -1;
    EXPECT_FALSE(reg.queryCache("/a", true, false, out, links, nullptr));
    EXPECT_EQ(out.size(), 1);
    EXPECT_EQ(links, -1);
    ASSERT_TRUE(reg.queryCache("/a", false, false, out, links, nullptr));
    EXPECT_EQ(names(out), QStringList({"already", "a.txt", "l"}));
    EXPECT_EQ(links, 1);
    // What a hit appends is the caller's to delete. The list must be cleared as well, since the
    // next query would append after the dangling pointers.
    qDeleteAll(out);
    out.clear();
    // Corrections: names match exactly; the link count never goes below 0.
    reg.updateCacheItemFilename("/a", "A.txt", "x");
    // Finds its entry only because the "A.txt" correction above matched nothing; otherwise the
    // name would by now be "x". The change of modes that follows depends on this one, as it looks
    // the entry up as "b.txt".
    reg.updateCacheItemFilename("/a", "a.txt", "b.txt");
    reg.updateCacheItemModes("/a", "b.txt", "rwx------");
    // False covers two cases: no such entry in a cached folder, as here, and a folder that is not
    // cached, as with "/nowhere" below.
    EXPECT_FALSE(reg.updateCacheItemSymlinkInfo("/a", "missing", "File", "File", false));
    EXPECT_TRUE(reg.updateCacheItemSymlinkInfo("/a", "l", "Directory", "Folder", false));
    // Resolving the same link again still succeeds and replaces what was known, so the link ends
    // up dead. The count went from 1 to 0 on the first call and stays 0 on this one.
    EXPECT_TRUE(reg.updateCacheItemSymlinkInfo("/a", "l", "Directory", "Folder", true));
    EXPECT_FALSE(reg.updateCacheItemSymlinkInfo("/nowhere", "l", "File", "File", false));
    ASSERT_TRUE(reg.queryCache("/a", false, false, out, links, nullptr));
    EXPECT_EQ(names(out), QStringList({"b.txt", "l"}));
    EXPECT_EQ(out[0]->modes(), "rwx------");
    EXPECT_TRUE(out[1]->isSymLinkToDirectory());
    EXPECT_TRUE(out[1]->isSymLinkDead());
    EXPECT_EQ(links, 0);
    qDeleteAll(out);
    // A store with other options replaces them.
    QList<QFileItem*> again = {entry("c")};
    reg.updateCache("/a", true, false, again, 0);
    qDeleteAll(again);
    out.clear();
    EXPECT_TRUE(reg.queryCache("/a", true, false, out, links, nullptr));
    EXPECT_EQ(names(out), QStringList({"c"}));
    qDeleteAll(out);
}

TEST(FolderCache, AFolderIsDroppedWithItsSubfoldersOnly) {
    struct Case {
        const char* path;
        bool recursive;
        bool withOwnEntry;
        // The paths still cached, joined by blanks in the order they are probed below, so the
        // order in this text matters.
        const char* kept;
    } cases[] = {
        {"/a", true, true, "/ab"},
        {"/a", false, true, "/a/b /a/b/c /ab"},
        {"/a", true, false, "/a/b /a/b/c /ab"},
    };
    for (const auto& c : cases) {
        VeskFolderCacheRegistry reg;
        QStringList paths = {"/a/b", "/a/b/c", "/ab"};
        // Without an entry of its own for "/a", even a recursive clear drops nothing: the third
        // case keeps "/a/b" and "/a/b/c".
        if (c.withOwnEntry) paths.prepend("/a");
        // A folder stored with an empty listing still counts as cached. "/ab" is there because it
        // begins with the text "/a" without being inside that folder.
        for (const QString& p : paths) reg.updateCache(p, false, false, {}, 0);
        reg.clearCache(c.path, c.recursive);
        QStringList kept;
        for (const char* p : {"/a", "/a/b", "/a/b/c", "/ab"}) {
            if (reg.contains(p)) kept << p;
        }
        EXPECT_EQ(kept.join(' ').toStdString(), c.kept) << c.recursive << c.withOwnEntry;
    }
}

// What the log shows of a store, a miss, a correction of a folder that is
// not cached and a recursive drop.
TEST(FolderCache, TellsTheLogWhatItFoundAndDropped) {
    VeskFolderCacheRegistry reg;
    g_lines.clear();
    // Until the previous handler is put back, every Qt message goes to g_lines. Checks in between
    // should be EXPECT, not ASSERT: an ASSERT that fails returns from the test and would leave
    // this handler installed.
    const QtMessageHandler previous = qInstallMessageHandler(keepLines);
    reg.updateCache("/a", false, false, {}, 0);
    // The same path a second time, to get the "modified [hit]" line where the first store gives
    // "new [unhit]".
    reg.updateCache("/a", false, false, {}, 0);
    reg.updateCache("/a/b", false, false, {}, 0);
    QList<QFileItem*> out;
    int64_t links = 0;
    // The path is cached but the first view option differs, which is why the expected miss line
    // names "/a" on both sides.
    reg.queryCache("/a", true, false, out, links, nullptr);
    reg.updateCacheItemFilename("/none", "x", "y");
    EXPECT_FALSE(reg.updateCacheItemSymlinkInfo("/none", "l", "File", "File", false));
    reg.clearCache("/a", true);
    qInstallMessageHandler(previous);
    for (const char* line : {
             "kob::cache::fldr_cache_reg::update \"/a\" (files= 0 ) ...",
             "kob::cache::fldr_cache_reg::update new [unhit].",
             "kob::cache::fldr_cache_reg::update modified [hit].",
             "A cache of files found from a query path is unhit with itself  (query= \"/a\"  path_in_cache= \"/a\" ).",
             "kob::cache::fldr_cache_reg::update_item_filename skipped [cache_not_found].",
             "kob::cache::fldr_cache_reg::update_item_symlinkinfo skipped [cache_not_found].",
             "kob::cache::fldr_cache_reg::clear  \"/a\"  recursive  true  ...",
             "kob::cache::fldr_cache_reg::clear_children to_clear  \"/a/b\" ) ...",
             "kob::cache::fldr_cache_reg::clear modified [hit].",
             "kob::cache::fldr_cache_reg::clear done.",
         }) {
        // The debug stream's blanks between pieces are not counted.
        const QString wanted = QString::fromUtf8(line).simplified();
        // Each wanted line may match anywhere in what was kept; neither the order of the lines nor
        // extra ones are checked.
        EXPECT_TRUE(std::any_of(g_lines.begin(), g_lines.end(), [&](const QString& got) {
            return got.simplified() == wanted;
        })) << line;
    }
}

}  // namespace
