#include "engine/session/properties/ZyrpEnvironmentVariableModifierSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/session/properties/ZyrpEnvironmentVariableAllowList.h"
#include "engine/session/tests/SessionLogCapture.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::ZyrpEnvironmentVariableAllowList;
using _zyr::proto::ZyrpEnvironmentVariableModifier;
using _zyr::proto::ZyrpEnvironmentVariableModifierSet;

namespace {

class ModifierLog : public session_log_capture::SessionLogCapture {};

struct Entry {
    uint8_t command = 0;
    bool overwrite = false;
    std::string name;
    std::string value;
    uint16_t errorCode = 0;
    bool operator==(const Entry& o) const {
        return command == o.command && overwrite == o.overwrite && name == o.name && value == o.value &&
               errorCode == o.errorCode;
    }
};

std::vector<Entry> drain(ZyrpEnvironmentVariableModifierSet& set) {
    std::vector<Entry> out;
    set.resetIterator();
    while (set.hasNext()) {
        Entry e;
        set.next(e.command, e.overwrite, e.name, e.value, e.errorCode);
        out.push_back(e);
    }
    return out;
}

TEST(ZyrpEnvironmentVariableModifierSet, NewSetRefusesEverythingButInit) {
    ZyrpEnvironmentVariableModifierSet set;
    EXPECT_FALSE(set.isInitialized());
    EXPECT_FALSE(set.isFixed());
    EXPECT_FALSE(set.isResponse());
    EXPECT_FALSE(set.hasModifiers());
    EXPECT_THROW(set.add(1, false, "A", "b", 0), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(set.fix(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(set.resetIterator(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(set.hasNext(), sefo::_rt::SefoIllegalStateException);
    EXPECT_FALSE(set.hasModifiers());
}

TEST(ZyrpEnvironmentVariableModifierSet, RequestsComeOutInOrderAndCloseOnFix) {
    std::unique_ptr<ZyrpEnvironmentVariableModifierSet> set(ZyrpEnvironmentVariableModifierSet::createInstance());
    set->init(false);
    set->add(1, true, "LANG", "C.UTF-8", 0);
    set->add(3, false, "TZ", "", 0);
    set->add(2, false, "OLD", "", 0);
    const std::vector<Entry> want = {
        {1, true, "LANG", "C.UTF-8", 0}, {3, false, "TZ", "", 0}, {2, false, "OLD", "", 0}};
    EXPECT_EQ(drain(*set), want);
    set->fix();
    set->fix();
    EXPECT_THROW(set->add(1, false, "X", "y", 0), sefo::_rt::SefoIllegalStateException);
    EXPECT_EQ(drain(*set), want);
    Entry untouched{9, true, "keep", "keep", 9};
    EXPECT_THROW(
        set->next(untouched.command, untouched.overwrite, untouched.name, untouched.value, untouched.errorCode),
        sefo::_rt::SefoIllegalStateException);
    EXPECT_EQ(untouched, (Entry{9, true, "keep", "keep", 9}));
}

TEST(ZyrpEnvironmentVariableModifierSet, SecondInitKeepsTheFirstFlag) {
    ZyrpEnvironmentVariableModifierSet set;
    set.init(true);
    EXPECT_THROW(set.init(false), sefo::_rt::SefoIllegalStateException);
    EXPECT_TRUE(set.isResponse());
    set.fix();
    EXPECT_FALSE(set.hasModifiers());
    set.resetIterator();
    EXPECT_FALSE(set.hasNext());
}

TEST(ZyrpEnvironmentVariableModifierSet, EmptyNameIsRefused) {
    ZyrpEnvironmentVariableModifierSet set;
    set.init(false);
    EXPECT_THROW(set.add(1, false, "", "v", 0), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_FALSE(set.hasModifiers());
}

TEST_F(ModifierLog, ValuesAreNeitherLoggedNorReturnedInResults) {
    ZyrpEnvironmentVariableModifierSet requests;
    requests.init(false);
    requests.add(1, false, "TOKEN", "s3cr3t-value", 0);
    ZyrpEnvironmentVariableModifierSet results;
    results.init(true);
    results.add(3, false, "HOME", "/home/secret-place", 0);
    results.add(1, false, "TOKEN", "s3cr3t-value", 13);
    for (const auto& line : recorded()) {
        EXPECT_EQ(line.find("s3cr3t"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret-place"), std::string::npos) << line;
    }
    EXPECT_EQ(countContaining("add done cmd=1, resp=0, ow=0, errorCode=0, TOKEN"), 1u);
    EXPECT_EQ(drain(requests), (std::vector<Entry>{{1, false, "TOKEN", "s3cr3t-value", 0}}));
    EXPECT_EQ(drain(results), (std::vector<Entry>{{3, false, "HOME", "", 0}, {1, false, "TOKEN", "", 13}}));
}

TEST(ZyrpEnvironmentVariableModifier, CloneCopiesEveryField) {
    std::unique_ptr<ZyrpEnvironmentVariableModifier> m(
        ZyrpEnvironmentVariableModifier::createInstance(1, true, "N", "V", 5));
    std::unique_ptr<ZyrpEnvironmentVariableModifier> c(m->createClone());
    m.reset();
    EXPECT_EQ(c->getCommand(), 1);
    EXPECT_TRUE(c->isOverwrite());
    EXPECT_EQ(c->getName(), "N");
    EXPECT_EQ(c->getValue(), "V");
    EXPECT_EQ(c->getErrorCode(), 5);
}

TEST(ZyrpEnvironmentVariableAllowList, NothingByDefaultAndNeverTheDangerousNames) {
    ZyrpEnvironmentVariableAllowList list;
    EXPECT_FALSE(list.permits("LANG"));
    for (const char* name : {"LANG", "PATH", "IFS", "LD_PRELOAD", "LD_LIBRARY_PATH", ""}) list.add(name);
    EXPECT_TRUE(list.permits("LANG"));
    for (const char* name : {"PATH", "IFS", "LD_PRELOAD", "LD_LIBRARY_PATH", "", "TZ"}) {
        EXPECT_FALSE(list.permits(name)) << name;
    }
    // Only the exact names: a prefix or another case is a different variable.
    EXPECT_FALSE(list.permits("LANGUAGE"));
    EXPECT_FALSE(list.permits("lang"));
    EXPECT_TRUE(ZyrpEnvironmentVariableAllowList::isForbidden("LD_AUDIT"));
    EXPECT_FALSE(ZyrpEnvironmentVariableAllowList::isForbidden("PATHS"));
}

}  // namespace
