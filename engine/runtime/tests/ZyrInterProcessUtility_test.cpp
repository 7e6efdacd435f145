/*
 * Checks how names for shared memory blocks are generated and checked, how blocks are created
 * under them, and how the inter-process exception keeps its text. The last argument of
 * generateSharedName chooses the task: true generates a name from the base, false checks a given
 * one. Creation draws names until one is unused, and reports the name it settled on through its
 * last parameter.
 */
#include "engine/runtime/interprocess/ZyrInterProcessUtility.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <set>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/io/SefoSharedMemoryObject.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::ipc::ZyrInterProcessException;
using _zyr::ipc::ZyrInterProcessUtility;
using sefo::io::SefoSharedMemoryObject;

namespace {

// Lower-case digits are refused. An empty string passes, so the caller checks the length first.
bool isUpperHex(const std::string& s) {
    for (char c : s) {
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    }
    return true;
}

TEST(ZyrInterProcessUtilityTest, GeneratedNamesAreBasePlus32HexDigitsAndDistinct) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string name = ZyrInterProcessUtility::generateSharedName("", "/zyr_mem_man", true);
        ASSERT_EQ(name.size(), std::strlen("/zyr_mem_man") + 1 + 32);
        EXPECT_EQ(name.rfind("/zyr_mem_man_", 0), 0u);
        // The base has 12 characters and the underscore is the 13th, so the digits start at index
        // 13 and the whole name has 12 + 1 + 32 = 45.
        EXPECT_TRUE(isUpperHex(name.substr(13))) << name;
        // Back-to-back draws (well within one microsecond of each other)
        // never repeat.
        EXPECT_TRUE(seen.insert(name).second) << name;
    }
    // A base without a leading slash works too: 2 + 1 + 32 = 35.
    EXPECT_EQ(ZyrInterProcessUtility::generateSharedName("", "ab", true).size(), 35u);
}

TEST(ZyrInterProcessUtilityTest, CheckingAGivenName) {
    struct Case {
        const char* name;
        bool accepted;
    };
    // A given name must begin with the base, compared without regard to case. The last entry is
    // longer than the base but differs after "/zyr_", so length alone does not get it through.
    const Case cases[] = {
        {"/ZYR_MEM_MAN_0123", true},  // case ignored, further characters allowed
        {"/zyr_mem_man", true},       // equal to the base
        {"/zyr_mem", false},          // shorter than the base
        {"/zyr_sys_stat_tx_01", false},
    };
    for (const Case& c : cases) {
        if (c.accepted) {
            // An accepted name yields an empty string, not the name itself; refusal is reported by
            // exception.
            EXPECT_EQ(ZyrInterProcessUtility::generateSharedName(c.name, "/zyr_mem_man", false), "") << c.name;
        } else {
            EXPECT_THROW(ZyrInterProcessUtility::generateSharedName(c.name, "/zyr_mem_man", false),
                         sefo::_rt::SefoIllegalArgumentException)
                << c.name;
        }
    }
}

TEST(ZyrInterProcessUtilityTest, NameWhereNoneIsAllowedOrMissingNameIsRefused) {
    // When generating, a given name is refused even if it equals the base. When checking, an empty
    // name is refused.
    EXPECT_THROW(ZyrInterProcessUtility::generateSharedName("/x", "/x", true), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(ZyrInterProcessUtility::generateSharedName("", "/x", false), sefo::_rt::SefoIllegalArgumentException);
}

TEST(ZyrInterProcessUtilityTest, CreatedBlockIsOwnerOnly) {
    std::string name;
    std::unique_ptr<SefoSharedMemoryObject> block(
        ZyrInterProcessUtility::createSharedMemoryObject("/zyr_test_ipc", 64, name));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(name.rfind("/zyr_test_ipc_", 0), 0u);
    struct stat st {};
    // Shared memory objects appear as files in /dev/shm, where the name's leading slash is left
    // out.
    ASSERT_EQ(::stat(("/dev/shm/" + name.substr(1)).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    // A named block outlives the process that made it, so it has to be removed by hand.
    block->unlink();
}

TEST(ZyrInterProcessUtilityTest, CollisionPicksAFreshNameAndLeavesTheExistingBlockAlone) {
    // Both names are generated, not fixed, so that blocks left by other runs do not collide with
    // them.
    const std::string taken = ZyrInterProcessUtility::generateSharedName("", "/zyr_test_ipc", true);
    const std::string fresh = ZyrInterProcessUtility::generateSharedName("", "/zyr_test_ipc", true);
    std::string name;
    std::unique_ptr<SefoSharedMemoryObject> first(
        ZyrInterProcessUtility::_createSharedMemoryObject([&]() { return taken; }, 64, name));
    ASSERT_EQ(name, taken);
    // Six bytes: the five letters and the terminating zero that the later string comparison needs.
    std::memcpy(first->mapped(), "owner", 6);

    int calls = 0;
    std::unique_ptr<SefoSharedMemoryObject> second(
        ZyrInterProcessUtility::_createSharedMemoryObject([&]() { return calls++ == 0 ? taken : fresh; }, 64, name));
    EXPECT_EQ(name, fresh);
    EXPECT_EQ(calls, 2);
    // A new block, not the existing one attached again.
    EXPECT_EQ(static_cast<const char*>(second->mapped())[0], '\0');
    EXPECT_STREQ(static_cast<const char*>(first->mapped()), "owner");
    first->unlink();
    second->unlink();
}

TEST(ZyrInterProcessExceptionTest, WhatCloneAndAssignmentKeepTheirOwnCause) {
    sefo::_rt::SefoIllegalStateException cause("C", 3, "inner");
    auto source = std::make_unique<ZyrInterProcessException>("X", 7, &cause);
    const std::string text = source->what();
    EXPECT_EQ(text.rfind("_zyr::ipc::ZyrInterProcessException @ X:L7", 0), 0u) << text;
    EXPECT_NE(text.find(" > "), std::string::npos);

    std::unique_ptr<sefo::_rt::SefoException> clone(source->createClone());
    ASSERT_NE(clone, nullptr);
    ZyrInterProcessException assigned("Y", 1, &cause);
    assigned = *source;
    // The source is destroyed before the texts are compared, so the clone and the assigned
    // exception cannot be leaning on its text or on its copy of the cause.
    source.reset();
    EXPECT_EQ(std::string(clone->what()), text);
    EXPECT_EQ(std::string(assigned.what()), text);

    ZyrInterProcessException plain("X", 7, std::string("m"));
    EXPECT_STREQ(plain.what(), "_zyr::ipc::ZyrInterProcessException @ X:L7 : m");
}

}  // namespace
