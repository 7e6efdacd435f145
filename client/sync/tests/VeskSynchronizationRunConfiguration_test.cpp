/*
 * Checks that the settings of a run survive the trip through JSON, that bad input is refused, and
 * that comparison, description and the runnable check answer correctly. The helpers form a loop:
 * jsonOf writes a configuration, defaultsWith changes one key of the written defaults, and read
 * loads the result into a new object. Reading can fail half way, and several tests rely on the
 * object then keeping what was read before the failure.
 */
#include "client/sync/VeskSynchronizationRunConfiguration.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <memory>

namespace {

using Config = std::unique_ptr<VeskSynchronizationRunConfiguration>;

QJsonObject jsonOf(const VeskSynchronizationRunConfiguration& c) {
    QJsonObject o;
    c._toJson(o);
    return o;
}

// The object is returned even when _fromJson fails, so that a test can look at what was read up to
// the failure; the outcome itself goes to result.
Config read(const QJsonObject& o, bool* result = nullptr) {
    Config c(new VeskSynchronizationRunConfiguration());
    const bool ok = c->_fromJson(o);
    if (result) *result = ok;
    return c;
}

// The defaults' JSON form with one key changed.
QJsonObject defaultsWith(const QString& key, const QJsonValue& value) {
    QJsonObject o = jsonOf(VeskSynchronizationRunConfiguration());
    o.insert(key, value);
    return o;
}

QStringList filtersOf(const VeskSynchronizationRunConfiguration& c) {
    QStringList f;
    c.queryFilters(f);
    return f;
}

// Every setting, alone changed from its default, is written, read back
// and told apart by the comparison.
TEST(VeskSynchronizationRunConfigurationTest, EverySettingRoundTripsAndCounts) {
    const VeskSynchronizationRunConfiguration defaults;
    const QJsonObject base = jsonOf(defaults);
    // An empty rule list is not written at all, so the 38 keys are the other settings. A new
    // setting changes this number.
    EXPECT_FALSE(base.contains(QStringLiteral("filters")));
    EXPECT_EQ(base.size(), 38);
    for (auto it = base.begin(); it != base.end(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        // The new value keeps the JSON type of the old one but differs from it: a bool is flipped,
        // a text becomes a folder name, a number becomes -1. A key of another type would leave
        // this null.
        QJsonValue changed;
        if (it->isBool()) changed = !it->toBool();
        if (it->isString()) changed = QStringLiteral("/Changed Folder");
        if (it->isDouble()) changed = qint64(-1);
        bool ok = false;
        Config c = read(defaultsWith(it.key(), changed), &ok);
        ASSERT_TRUE(ok);
        // This fails for a setting that matches() forgets to compare.
        EXPECT_FALSE(c->matches(defaults));
        EXPECT_EQ(jsonOf(*c).value(it.key()), changed);
        EXPECT_TRUE(read(jsonOf(*c))->matches(*c));
    }
    // With filters, and a size beyond 32 bits.
    QJsonObject o = defaultsWith(QStringLiteral("maxSize"), qint64(1) << 40);
    o.insert(QStringLiteral("filters"), QJsonArray{QStringLiteral("- *.o"), QStringLiteral("+ /src/")});
    Config c = read(o);
    EXPECT_EQ(c->maxSize(), qint64(1) << 40);
    EXPECT_EQ(jsonOf(*c), o);
    EXPECT_TRUE(read(jsonOf(*c))->matches(*c));
}

TEST(VeskSynchronizationRunConfigurationTest, ReadingStopsAtTheFirstKeyOfTheWrongType) {
    bool ok = true;
    // _fromJson reads in its own order, with update before maxSize and useChecksum after it,
    // whatever the order of the keys in the object. So update arrives as true, while maxSize and
    // useChecksum keep their defaults.
    QJsonObject o = defaultsWith(QStringLiteral("maxSize"), QStringLiteral("12"));
    o.insert(QStringLiteral("update"), true);
    o.insert(QStringLiteral("useChecksum"), true);
    Config c = read(o, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(c->update());
    EXPECT_EQ(c->maxSize(), 0);
    EXPECT_FALSE(c->useChecksum());

    // A key that is absent and one that holds null are both refused.
    for (const char* key : {"hasRemoteAsSource", "backupSuffix", "zsyncOptionsChown"}) {
        QJsonObject missing = jsonOf(VeskSynchronizationRunConfiguration());
        missing.remove(QLatin1String(key));
        read(missing, &ok);
        EXPECT_FALSE(ok) << key;
        read(defaultsWith(QLatin1String(key), QJsonValue()), &ok);
        EXPECT_FALSE(ok) << key;
    }

    // A number with a fraction, or one too large for 64 bits, becomes 0 instead of being rounded
    // or cut off.
    EXPECT_EQ(read(defaultsWith(QStringLiteral("maxSize"), 1.5))->maxSize(), 0);
    EXPECT_EQ(read(defaultsWith(QStringLiteral("maxSize"), 1e30))->maxSize(), 0);
    EXPECT_EQ(read(defaultsWith(QStringLiteral("maxSize"), 512))->maxSize(), 512);
}

TEST(VeskSynchronizationRunConfigurationTest, FiltersAndTheMultiPlatformFlag) {
    const QJsonArray rules{QStringLiteral("-H"), QStringLiteral("a"), QStringLiteral("-H"), QStringLiteral("b"),
                           QStringLiteral("-H")};
    QJsonObject o = defaultsWith(QStringLiteral("filters"), rules);
    // Without this key the reading still succeeds, the flag becomes true and the repeated -H rules
    // shrink to the first, five rules to three. With the key present and false, all five stay.
    o.remove(QStringLiteral("multiPlatformCompatibleZyrExclude"));
    bool ok = false;
    Config absent = read(o, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(absent->multiPlatformCompatibleZyrExclude());
    EXPECT_EQ(filtersOf(*absent), (QStringList{"-H", "a", "b"}));

    o.insert(QStringLiteral("multiPlatformCompatibleZyrExclude"), false);
    Config present = read(o);
    EXPECT_FALSE(present->multiPlatformCompatibleZyrExclude());
    EXPECT_EQ(filtersOf(*present).size(), 5);
    // A value of the wrong type counts as present, so it gives false and not the true of an absent
    // key.
    EXPECT_FALSE(read(defaultsWith(QStringLiteral("multiPlatformCompatibleZyrExclude"), 1))
                     ->multiPlatformCompatibleZyrExclude());

    // The filters key may be absent but not null. In a list, the rules before the first element
    // that is not a text are kept even though the reading fails.
    read(defaultsWith(QStringLiteral("filters"), QJsonValue()), &ok);
    EXPECT_FALSE(ok);
    Config partial = read(defaultsWith(QStringLiteral("filters"), QJsonArray{QStringLiteral("a"), 3}), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(filtersOf(*partial), QStringList{"a"});

    // The list the caller gives keeps its own entries first.
    QStringList into{"x", "y"};
    present->queryFilters(into);
    EXPECT_EQ(into.mid(0, 3), (QStringList{"x", "y", "-H"}));
}

// A stored run is outside input: texts and rule lists beyond their bounds
// are refused, not taken.
TEST(VeskSynchronizationRunConfigurationTest, TextsAndRuleListsAreBounded) {
    const QString longest(VeskSynchronizationRunConfiguration::MAX_TEXT_LENGTH_, QLatin1Char('a'));
    bool ok = false;
    EXPECT_EQ(read(defaultsWith(QStringLiteral("sourceDirectory"), longest), &ok)->sourceDirectory(), longest);
    EXPECT_TRUE(ok);
    // One character past the limit is refused and the field stays empty; the text is not cut to
    // fit.
    Config tooLong = read(defaultsWith(QStringLiteral("sourceDirectory"), longest + QLatin1Char('a')), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(tooLong->sourceDirectory().isEmpty());
    // The rule prefix adds two characters, so this rule is over the limit as well.
    read(defaultsWith(QStringLiteral("filters"), QJsonArray{QStringLiteral("- ") + longest}), &ok);
    EXPECT_FALSE(ok);

    QJsonArray many;
    for (int i = 0; i < VeskSynchronizationRunConfiguration::MAX_FILTERS_; ++i) many.append(QStringLiteral("- x"));
    read(defaultsWith(QStringLiteral("filters"), many), &ok);
    EXPECT_TRUE(ok);
    many.append(QStringLiteral("- x"));
    // The call inside the macro also sets ok, which is why ok is checked only afterwards.
    EXPECT_LE(filtersOf(*read(defaultsWith(QStringLiteral("filters"), many), &ok)).size(),
              VeskSynchronizationRunConfiguration::MAX_FILTERS_);
    EXPECT_FALSE(ok);
}

TEST(VeskSynchronizationRunConfigurationTest, ComparisonAndDescription) {
    auto make = [](bool remoteSource, const QString& source, const QStringList& filters, bool multiPlatform) {
        QJsonObject o = defaultsWith(QStringLiteral("hasRemoteAsSource"), remoteSource);
        o.insert(QStringLiteral("sourceDirectory"), source);
        o.insert(QStringLiteral("destinationDirectory"), QStringLiteral("/b"));
        o.insert(QStringLiteral("multiPlatformCompatibleZyrExclude"), multiPlatform);
        if (!filters.isEmpty()) o.insert(QStringLiteral("filters"), QJsonArray::fromStringList(filters));
        return read(o);
    };
    const Config c = make(false, "/a", {}, true);
    EXPECT_TRUE(c->matches(*make(false, "/a", {}, true)));
    EXPECT_FALSE(c->matches(*make(false, "/A", {}, true)));
    EXPECT_FALSE(c->matches(*make(false, "/a", {}, false)));
    // Both directions are tested because a comparison that walks just one of the lists would take
    // a shorter list for equal to a longer one.
    EXPECT_FALSE(make(false, "/a", {"- x"}, true)->matches(*make(false, "/a", {"- x", "- y"}, true)));
    EXPECT_FALSE(make(false, "/a", {"- x", "- y"}, true)->matches(*make(false, "/a", {"- x"}, true)));
    EXPECT_EQ(c->description(), QStringLiteral("L:/a => R:/b"));
    // The sides swap with hasRemoteAsSource: the source gets R: and the destination L:.
    EXPECT_EQ(make(true, "/srv/data", {}, true)->description(), QStringLiteral("R:/srv/data => L:/b"));

    VeskSynchronizationRunConfiguration copy;
    copy._m_dup(*make(true, "/a", {"- x"}, false));
    // Copying an object onto itself must keep its rules; clearing the list before copying would
    // empty it.
    copy._m_dup(copy);
    EXPECT_TRUE(copy.matches(*make(true, "/a", {"- x"}, false)));
}

// What the engine is given: every rule one the validator accepts and every
// map in its map form.
TEST(VeskSynchronizationRunConfigurationTest, OnlyValidatedRulesAndMapsAreRunnable) {
    struct Case {
        const char* key;
        QJsonValue value;
        bool runnable;
    };
    // One refused rule makes the whole configuration unrunnable, as "# comment" does beside the
    // accepted "- *.o". For the maps, "0:root" passes, while "wheel" and "a:b,c:d" do not.
    const Case cases[] = {
        {"filters", QJsonArray{"- *.o", "-H", "--zyr-exclude", "!"}, true},
        {"filters", QJsonArray{"- *.o", "# comment"}, false},
        {"filters", QJsonArray{"exclude,H *.o"}, false},
        {"zsyncOptionsUsermap", "0:root", true},
        {"zsyncOptionsUsermap", "a:b,c:d", false},
        {"zsyncOptionsGroupmap", "wheel", false},
    };
    for (const Case& c : cases) {
        // The text is new for each case, so a reason left by an earlier one cannot hide a missing
        // reason here.
        QString reason;
        EXPECT_EQ(read(defaultsWith(QLatin1String(c.key), c.value))->isRunnable(&reason), c.runnable)
            << c.key << " " << QJsonDocument(QJsonObject{{"v", c.value}}).toJson().toStdString();
        EXPECT_EQ(reason.isEmpty(), c.runnable);
    }
}

}  // namespace
