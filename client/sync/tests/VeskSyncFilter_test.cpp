#include "client/sync/VeskSyncFilter.h"

#include <gtest/gtest.h>

namespace {

struct Line {
    const char* typed;
    const char* normalized;  // null: not normalised, or cannot be
    bool valid;
};

TEST(VeskSyncFilterTest, LinesAreNormalisedAndValidated) {
    const Line lines[] = {
        {"", nullptr, true},
        {"--zyr-exclude", nullptr, true},
        {"-H", "exclude,H", true},
        {"- *.tmp", "exclude *.tmp", true},
        {"+ /src/", "include /src/", true},
        {"-! *.c", "exclude,! *.c", true},
        {"-,!! *.c", "exclude,!! *.c", true},
        {". rules.txt", "merge rules.txt", true},
        {": .filter", "dir-merge .filter", true},
        {"H *.bak", "hide *.bak", true},
        {"S *.bak", "show *.bak", true},
        {"P /keep", "protect /keep", true},
        {"R /keep", "risk /keep", true},
        {"Hide x", "hide,ide x", false},
        {"!", "clear", true},
        {"clear", "clear", true},
        {"clear x", "clear x", false},
        {"!x", "clear,x", false},
        {"-", "exclude", false},
        {"-   ", "exclude   ", false},
        {"- x ", "exclude x ", true},
        {"exclude,H *.o", "exclude,H *.o", false},
        {"exclude,H", "exclude,H", true},
        {"include,H", "include,H", false},
        {"-,!H", "exclude,!H", false},
        {"exclude!x", "exclude!x", false},
        {"exclude,,x", "exclude,,x", false},
        {"-/ x", "exclude,/ x", false},
        {"exclude_from list", "exclude_from list", false},
        {"excludes x", "excludes x", false},
        {"-\tx", "exclude,\tx", false},
        {" - x", nullptr, false},
        {"# x", nullptr, false},
        {"EXCLUDE x", nullptr, false},
        {"--exclude=x", "exclude,-exclude=x", false},
    };
    for (const Line& l : lines) {
        const QString typed = QString::fromUtf8(l.typed);
        SCOPED_TRACE(l.typed);
        EXPECT_EQ(VeskSyncFilter::validate(typed), l.valid);
        if (l.normalized) {
            EXPECT_EQ(VeskSyncFilter::_normalize(typed), QString::fromUtf8(l.normalized));
        } else if (!typed.isEmpty() && typed != VeskSyncFilter::ZYR_EXCLUDE_) {
            EXPECT_TRUE(VeskSyncFilter::_normalize(typed).isNull());
        }
    }
}

TEST(VeskSyncFilterTest, RuleWordsAndShortForms) {
    for (QChar c : QStringLiteral("!+-.:HPRS")) EXPECT_TRUE(VeskSyncFilter::_supportsShortRule(c)) << c.toLatin1();
    for (QChar c : QStringLiteral("h#*Z ")) EXPECT_FALSE(VeskSyncFilter::_supportsShortRule(c)) << c.toLatin1();
    EXPECT_FALSE(VeskSyncFilter::_supportsLongRule(QString()));
    EXPECT_TRUE(VeskSyncFilter::_supportsLongRule(QStringLiteral("include_from x")));
    EXPECT_TRUE(VeskSyncFilter::_supportsLongRule(QStringLiteral("riskless")));
    EXPECT_FALSE(VeskSyncFilter::_supportsLongRule(QStringLiteral("Risk")));
    EXPECT_TRUE(VeskSyncFilter::_load(QString()));
    EXPECT_FALSE(VeskSyncFilter::_load(QStringLiteral("- x")));
}

}  // namespace
