/*
 * Checks the keys, the reference count, the forwarding to a bound bookmark and the saving of
 * online bookmarks. The save test works on real files: resetFiles brings them into a known state,
 * save changes at most one of them, and the small readers below take the JSON apart without the
 * classes under test. A case that looks at files has to call resetFiles first, since the files
 * outlive the case before it.
 */
#include "client/files/VeskOnlineBookmark.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <memory>
#include <vector>

#include "client/shell/VeskBookmark.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

namespace {

const QString kSite = QStringLiteral("{site-1}");

// The site repository with one site and no bookmarks; the preferences file
// removed.
void resetFiles() {
    // The save test later takes the presence of this file as proof that save wrote to it.
    QFile::remove(VeskPersistentUtility::preferencesPath());
    std::vector<VeskEPServerConfiguration*> sites{VeskEPServerConfiguration::asEmpty(nullptr)};
    sites[0]->setId(kSite);
    sites[0]->setName(QStringLiteral("one"));
    // ASSERT_TRUE leaves by a plain return, so this function has to return void.
    ASSERT_TRUE(VeskPersistentUtility::saveServerConfigurations(sites));
    // This concerns the objects in the vector, not the file: the tests still read the stored site
    // afterwards.
    VeskPersistentUtility::deleteServerConfigurations(sites);
}

// A file that is missing or holds no JSON object gives an empty object, so a lookup in it fails an
// expectation instead of crashing.
QJsonObject file(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
}

QJsonObject storedSite() {
    return file(VeskPersistentUtility::serverConfigurationsPath())
        .value(QLatin1String("servers"))
        .toArray()
        .at(0)
        .toObject();
}

// A bookmark that is absent and one without favorites both give an empty list.
QStringList favoritePaths(const QJsonValue& bookmark) {
    QStringList out;
    for (const QJsonValue& f : bookmark.toObject().value(QLatin1String("favorites")).toArray()) {
        out << f.toObject().value(QLatin1String("path")).toString();
    }
    return out;
}

// The caller owns the bookmark; as a temporary argument of save it lives until that statement
// ends.
std::unique_ptr<VeskOnlineBookmark> withFavorite(const VeskOnlineBookmarkKey& key, const QString& path) {
    std::unique_ptr<VeskOnlineBookmark> b(VeskOnlineBookmark::asEmpty(key, 60000, nullptr));
    b->addFavorite(path);
    return b;
}

}  // namespace

TEST(VeskOnlineBookmarkTest, KeysAreNamedAndOrderedByValue) {
    EXPECT_EQ(VeskOnlineBookmarkKey(QString(), QStringLiteral("local")).value(), QStringLiteral("::local"));
    const VeskOnlineBookmarkKey remote(QStringLiteral("S"), QStringLiteral("remote"));
    EXPECT_EQ(remote.value(), QStringLiteral("S::remote"));
    EXPECT_EQ(remote.confId(), QStringLiteral("S"));
    EXPECT_EQ(remote.place(), QStringLiteral("remote"));
    const VeskOnlineBookmarkKey a(QStringLiteral("a"), QStringLiteral("local"));
    const VeskOnlineBookmarkKey b(QStringLiteral("B"), QStringLiteral("local"));
    // Order goes by character code, case included: "B::local" comes before "a::local" because B is
    // 66 and a is 97.
    EXPECT_TRUE(b < a);
    EXPECT_TRUE(a > b);
    EXPECT_FALSE(a < a);
}

TEST(VeskOnlineBookmarkTest, ReferencesAndForwarding) {
    std::unique_ptr<VeskOnlineBookmark> b(
        VeskOnlineBookmark::asEmpty(VeskOnlineBookmarkKey(kSite, QStringLiteral("local")), 60000, nullptr));
    // release answers true only when it drops the last reference. The count runs 0, 1, 2, 1, 0
    // here: at 0 there is nothing to drop, from 2 to 1 one is left, from 1 to 0 it is true.
    EXPECT_FALSE(b->release());
    EXPECT_TRUE(b->retain());
    EXPECT_TRUE(b->retain());
    EXPECT_FALSE(b->release());
    EXPECT_TRUE(b->release());
    EXPECT_FALSE(b->release());

    // The bound bookmark is a copy: changing one leaves the other.
    std::unique_ptr<VeskBookmark> stored(VeskBookmark::asEmpty(nullptr));
    stored->addFavorite(QStringLiteral("/a"));
    std::unique_ptr<VeskOnlineBookmark> copy(
        VeskOnlineBookmark::createInstance(VeskOnlineBookmarkKey(), *stored, 60000, nullptr));
    copy->addFavorite(QStringLiteral("/b"));
    EXPECT_EQ(stored->numFavorites(), 1);
    EXPECT_EQ(copy->numFavorites(), 2);

    // With no bookmark bound, the calls answer zero, null and false.
    VeskOnlineBookmark none(VeskOnlineBookmarkKey(), nullptr, 0, nullptr);
    EXPECT_EQ(none.numFavorites(), 0);
    EXPECT_EQ(none.getFavorite(0), nullptr);
    EXPECT_FALSE(none.addFavorite(QStringLiteral("/x")));
}

TEST(VeskOnlineBookmarkTest, SaveWritesTheSideOfTheSiteOrThePreferences) {
    ASSERT_FALSE(VeskPersistentUtility::serverConfigurationsPath().isEmpty());
    // A null favorite means that side must stay without any. "Remote" has to reach the remote side
    // despite its capital, and "elsewhere" names neither side, so neither may gain the path.
    struct Case {
        const char* place;
        const char* localFavorite;
        const char* remoteFavorite;
    } cases[] = {{"local", "/saved", nullptr}, {"Remote", nullptr, "/saved"}, {"elsewhere", nullptr, nullptr}};
    for (const Case& c : cases) {
        resetFiles();
        const VeskOnlineBookmarkKey key(kSite, QString::fromLatin1(c.place));
        VeskOnlineBookmark::save(key, *withFavorite(key, QStringLiteral("/saved")));
        const QJsonObject site = storedSite();
        EXPECT_EQ(site.value(QLatin1String("id")).toString(), kSite);
        EXPECT_EQ(favoritePaths(site.value(QLatin1String("localBookmark"))),
                  c.localFavorite ? QStringList{c.localFavorite} : QStringList())
            << c.place;
        EXPECT_EQ(favoritePaths(site.value(QLatin1String("remoteBookmark"))),
                  c.remoteFavorite ? QStringList{c.remoteFavorite} : QStringList())
            << c.place;
    }

    // A site no longer stored: no file changes.
    resetFiles();
    // Raw bytes are compared, so a mere change of formatting would fail too.
    const QByteArray before = VeskPersistentUtility::loadByteArray(VeskPersistentUtility::serverConfigurationsPath());
    const VeskOnlineBookmarkKey gone(QStringLiteral("{gone}"), QStringLiteral("local"));
    VeskOnlineBookmark::save(gone, *withFavorite(gone, QStringLiteral("/x")));
    EXPECT_EQ(VeskPersistentUtility::loadByteArray(VeskPersistentUtility::serverConfigurationsPath()), before);
    EXPECT_FALSE(QFile::exists(VeskPersistentUtility::preferencesPath()));

    // The shared local bookmark goes to the preferences whatever key it is
    // saved under, and the site stays as it was.
    const VeskOnlineBookmarkKey shared(QString(), QStringLiteral("local"));
    // The two keys differ on purpose: the argument names the site, the bookmark's own key has an
    // empty site id, and the latter decides.
    VeskOnlineBookmark::save(VeskOnlineBookmarkKey(kSite, QStringLiteral("local")),
                             *withFavorite(shared, QStringLiteral("/shared")));
    EXPECT_EQ(favoritePaths(file(VeskPersistentUtility::preferencesPath()).value(QLatin1String("localBookmark"))),
              QStringList{"/shared"});
    // The bytes taken above still serve, as the save for the missing site changed nothing.
    EXPECT_EQ(VeskPersistentUtility::loadByteArray(VeskPersistentUtility::serverConfigurationsPath()), before);
}
