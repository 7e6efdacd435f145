#include "client/sync/VeskSyncZsyncOptionParser.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "client/sync/VeskSynchronizationRunConfiguration.h"

namespace {

using P = VeskSyncZsyncOptionParser;

// The switches set in a line, in table order, and the four values.
std::string readBack(const QString& line) {
    std::string out;
    for (const QString* o :
         {&P::ZSYNC_OPT_LINKS_, &P::ZSYNC_OPT_SAFE_LINKS_, &P::ZSYNC_OPT_COPY_LINKS_, &P::ZSYNC_OPT_COPY_DIRLINKS_,
          &P::ZSYNC_OPT_COPY_UNSAFE_LINKS_, &P::ZSYNC_OPT_PERMS_, &P::ZSYNC_OPT_EXEC_, &P::ZSYNC_OPT_OWNER_,
          &P::ZSYNC_OPT_GROUP_, &P::ZSYNC_OPT_DEV_, &P::ZSYNC_OPT_SPEC_, &P::ZSYNC_OPT_NUMID_}) {
        if (P::hasSwitch(line, *o)) out += o->toStdString() + " ";
    }
    for (const QString* o :
         {&P::ZSYNC_OPT_CHMOD_, &P::ZSYNC_OPT_USERMAP_, &P::ZSYNC_OPT_GROUPMAP_, &P::ZSYNC_OPT_CHOWN_}) {
        const QString v = P::valueOf(line, *o);
        if (!v.isNull()) out += o->toStdString() + "=" + v.toStdString() + " ";
    }
    return out;
}

TEST(VeskSyncZsyncOptionParserTest, LinesAreReadAsTheirOptions) {
    struct Case {
        const char* line;
        const char* read;
        bool runs;
    };
    const Case cases[] = {
        {"", "", true},
        {"--links --copy-unsafe-links", "--links --copy-unsafe-links ", true},
        {"-lpog", "--links --perms --owner --group ", true},
        {"-D", "--devices --specials ", true},
        {"-kLE --safe-links --numeric-ids", "--safe-links --copy-links --copy-dirlinks --executability --numeric-ids ",
         true},
        {"-lx", "", false},
        {"-", "", false},
        {"--chmod=Dg+s,ug+w", "--chmod=Dg+s,ug+w ", true},
        {"--chmod Dg+s,ug+w", "--chmod=Dg+s,ug+w ", true},
        {"--chmod", "", false},
        {"--chmod=", "", false},
        {"--chmodx", "", false},
        {"--usermap=0:root", "--usermap=0:root ", true},
        {"--usermap=:nobody", "--usermap=:nobody ", true},
        {"--usermap=a:b,c:d", "", false},
        {"--usermap=a:", "", false},
        {"--usermap abc", "", false},
        {"--groupmap 0:wheel --chown u:g", "--groupmap=0:wheel --chown=u:g ", true},
        {"--chmod --perms", "--chmod=--perms ", true},
        {"--links --bogus", "--links ", false},
        {"--LINKS", "", false},
        {"--links  --perms", "--links --perms ", true},
        {"--links\t--perms", "", false},
        {"links", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(readBack(line), c.read);
        EXPECT_EQ(P::canRun(line), c.runs);
    }
    // The first occurrence decides.
    EXPECT_EQ(P::valueOf(QStringLiteral("--chmod=a+r --chmod=go-w"), P::ZSYNC_OPT_CHMOD_), QStringLiteral("a+r"));
}

TEST(VeskSyncZsyncOptionParserTest, StoredRunIsWrittenBackIntoTheLine) {
    VeskSynchronizationRunConfiguration defaults;
    QJsonObject o;
    defaults._toJson(o);
    o.insert(QStringLiteral("zsyncOptionsLinks"), true);
    o.insert(QStringLiteral("zsyncOptionsPerms"), true);
    o.insert(QStringLiteral("zsyncOptionsChmod"), QStringLiteral("644"));
    o.insert(QStringLiteral("zsyncOptionsChown"), QStringLiteral("u:g"));
    VeskSynchronizationRunConfiguration c;
    ASSERT_TRUE(c._fromJson(o));
    const QString line = P::lineOf(c);
    EXPECT_EQ(line, QStringLiteral("--links --perms --chmod=644 --chown=u:g"));
    EXPECT_EQ(readBack(line), "--links --perms --chmod=644 --chown=u:g ");
    EXPECT_EQ(P::lineOf(defaults), QString());
}

TEST(VeskSyncZsyncOptionParserTest, FilterListFromTheFields) {
    const QStringList fields{"- *.o", "", "--zyr-exclude", "+ *.c", "", "", ""};
    std::list<std::string> history, run, unchecked;
    P::queryFilters(history, fields, true, false);
    EXPECT_EQ(history, (std::list<std::string>{"- *.o", "-H", "+ *.c"}));

    // The engine's own spelling, twice for the multi-platform form, however
    // the field spells it.
    P::queryFilters(run, fields, true, true);
    EXPECT_EQ(run, (std::list<std::string>{"- *.o", "exclude,Z", "exclude,Z", "+ *.c"}));
    P::queryFilters(unchecked, fields, false, true);
    EXPECT_EQ(unchecked, (std::list<std::string>{"- *.o", "exclude,Z", "+ *.c"}));
    std::list<std::string> spellings;
    P::queryFilters(spellings, {"-H", "exclude,H", "-,H", "--zyr-exclude"}, false, true);
    EXPECT_EQ(spellings, std::list<std::string>(4, "exclude,Z"));
    std::list<std::string> kept;
    P::queryFilters(kept, {"exclude,H", "-,H"}, true, false);
    EXPECT_EQ(kept, (std::list<std::string>{"exclude,H", "-,H"}));
    // Not trimmed, normalised or validated here.
    std::list<std::string> asTyped;
    P::queryFilters(asTyped, {" - x"}, true, true);
    EXPECT_EQ(asTyped, std::list<std::string>{" - x"});
}

TEST(VeskSyncZsyncOptionParserTest, StoredRulesFillTheFieldsWithValidOnes) {
    VeskSynchronizationRunConfiguration defaults;
    QJsonObject o;
    defaults._toJson(o);
    o.insert(QStringLiteral("filters"), QJsonArray{"- 1", "# bad", "- 2", "- 3", "- 4", "- 5", "- 6", "- 7", "- 8"});
    VeskSynchronizationRunConfiguration c;
    ASSERT_TRUE(c._fromJson(o));
    EXPECT_EQ(P::fieldsOf(c, 7), (QStringList{"- 1", "- 2", "- 3", "- 4", "- 5", "- 6", "- 7"}));
}

}  // namespace
