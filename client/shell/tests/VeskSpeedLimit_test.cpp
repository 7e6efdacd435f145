// Speed-limit presets and their list: texts, values, JSON forms and order.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <memory>

#include "client/shell/VeskSpeedLimitRegistry.h"

namespace {

TEST(VeskSpeedLimit, TextsAndValues) {
    QObject parent;
    // M counts in thousands and Mi in 1024s: 100M is 100 * 1000 * 1000 and 100Mi is 100 * 1024 *
    // 1024. The unit letter may be small, but the word "Unlimited" needs its capital. A comma or a
    // space before the unit is accepted, a space at the start is not.
    const struct {
        const char* text;
        int64_t value;  // -1: not a speed limit
    } cases[] = {
        {"Unlimited", 0},     {"unlimited", -1},
        {"100M", 100000000},  {"100m", 100000000},
        {"100Mi", 104857600}, {"1,000K", 1000000},
        {"100 M", 100000000}, {"100MB", -1},
        {"100Mb", -1},        {"", -1},
        {"abc", -1},          {"-1", -1},
        {" 1M", -1},          {"0", 0},
        {"3G", 3000000000},
    };
    for (const auto& c : cases) {
        VeskSpeedLimit* limit = VeskSpeedLimit::createInstance(QString::fromUtf8(c.text), &parent);
        if (c.value < 0) {
            EXPECT_EQ(limit, nullptr) << c.text;
            continue;
        }
        ASSERT_NE(limit, nullptr) << c.text;
        EXPECT_EQ(limit->valueAsInt64(), c.value) << c.text;
        // The text stays as it was given: "1,000K" is not rewritten to "1M", though both mean
        // 1000000.
        EXPECT_EQ(limit->valueAsString(), QString::fromUtf8(c.text));
        EXPECT_EQ(limit->parent(), &parent);
    }
}

QJsonObject parsed(const char* json) {
    return QJsonDocument::fromJson(json).object();
}

TEST(VeskSpeedLimit, ListReaderKeepsOnlyValidPresets) {
    std::unique_ptr<VeskSpeedLimitRegistry> list(VeskSpeedLimitRegistry::fromJson(
        parsed(R"({"speedLimits": [{"limitAsFormatted": "1M"}, 5, {"limitAsFormatted": "1MB"}, {},
                  {"limitAsFormatted": 7}, {"limitAsFormatted": "1M"}]})"),
        nullptr));
    // Of the six entries the two "1M" remain. The bare 5, "1MB", the empty object and the number 7
    // are skipped without failing the whole list, and duplicates are kept.
    ASSERT_EQ(list->size(), 2);
    EXPECT_TRUE(list->find("1M"));
    for (const char* json : {"{}", R"({"speedLimits": {}})", R"({"speedLimits": "1M"})"}) {
        std::unique_ptr<VeskSpeedLimitRegistry> empty(VeskSpeedLimitRegistry::fromJson(parsed(json), nullptr));
        EXPECT_EQ(empty->size(), 0) << json;
    }
}

TEST(VeskSpeedLimit, AddRemoveQueryAndRoundTrip) {
    VeskSpeedLimitRegistry list;
    EXPECT_TRUE(list.add("10M"));
    EXPECT_TRUE(list.add("10M"));
    EXPECT_FALSE(list.add("10MB"));
    EXPECT_EQ(list.size(), 2);
    // Removal compares texts and not values: "10m" means the same speed but matches nothing. The
    // next call takes out both "10M" entries at once, so the size falls from 2 to 0.
    EXPECT_FALSE(list.remove("10m"));
    EXPECT_TRUE(list.remove("10M"));
    EXPECT_EQ(list.size(), 0);

    for (const char* text : {"1M", "Unlimited", "100K", "100M"}) ASSERT_TRUE(list.add(text));
    QObject owner;
    QList<VeskSpeedLimit*> sorted;
    list.query(sorted, true, &owner);
    QStringList texts;
    for (const VeskSpeedLimit* limit : sorted) {
        texts << limit->valueAsString();
        EXPECT_EQ(limit->parent(), &owner);
    }
    // Fastest first. Sorted by the bare numbers, "Unlimited" with its value 0 would come last,
    // after "100K".
    EXPECT_EQ(texts, QStringList({"Unlimited", "100M", "1M", "100K"}));
    QList<VeskSpeedLimit*> unsorted;
    list.query(unsorted, false, &owner);
    ASSERT_EQ(unsorted.size(), 4);
    EXPECT_EQ(unsorted.front()->valueAsString(), "1M");

    // Written in the order of adding, which the sorted query above must not have disturbed.
    const QJsonObject json = list.toJson();
    EXPECT_EQ(QJsonDocument(json).toJson(QJsonDocument::Compact),
              R"({"speedLimits":[{"limitAsFormatted":"1M"},{"limitAsFormatted":"Unlimited"},)"
              R"({"limitAsFormatted":"100K"},{"limitAsFormatted":"100M"}]})");
    std::unique_ptr<VeskSpeedLimitRegistry> back(VeskSpeedLimitRegistry::fromJson(json, nullptr));
    std::unique_ptr<VeskSpeedLimitRegistry> clone(back->createClone(nullptr));
    QList<VeskSpeedLimit*> again;
    clone->query(again, false, &owner);
    ASSERT_EQ(again.size(), 4);
    EXPECT_EQ(again.at(3)->valueAsString(), "100M");
    // The JSON holds just the text, so the number has to be worked out again when the list is
    // read, and the clone has to carry it too.
    EXPECT_EQ(again.at(3)->valueAsInt64(), 100000000);
    EXPECT_EQ(again.at(1)->valueAsInt64(), 0);

    // The text 0 is no limit either and sorts with "Unlimited", before 1M.
    VeskSpeedLimitRegistry zero;
    for (const char* text : {"1M", "0", "Unlimited"}) ASSERT_TRUE(zero.add(text));
    QList<VeskSpeedLimit*> zeroSorted;
    zero.query(zeroSorted, true, &owner);
    // Only the third place is checked; the order between "0" and "Unlimited", which both have the
    // value 0, is left open.
    ASSERT_EQ(zeroSorted.size(), 3);
    EXPECT_EQ(zeroSorted.at(2)->valueAsString(), "1M");
}

}  // namespace
