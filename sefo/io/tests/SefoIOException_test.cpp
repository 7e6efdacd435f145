/*
 * Checks how the I/O exceptions build their message from a text and a platform error number, and
 * how that number travels. Copies, assignments and clones have to keep number, message and cause
 * together. The subclasses must also stay recognisable through a base pointer or reference, both
 * by clazzOf and by the class name that what() prints.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "sefo/io/SefoClosedChannelException.h"
#include "sefo/io/SefoFileLockInterruptionException.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using namespace sefo::io;

// Only a positive number adds platform text, joined by one space unless the message is empty. Zero
// and negative numbers leave the message alone and read back as 0, so -5 with "kept" gives "kept"
// and 0.
TEST(SefoIOException, ErrorNumberAppendsThePlatformText) {
    const struct {
        const char* message;
        int32_t number;
        std::string expected;
        int32_t errnoAnswer;
    } cases[] = {
        {"", 13, strerror(13), 13},
        {"Cannot open x.", 2, std::string("Cannot open x. ") + strerror(2), 2},
        {"kept", 0, "kept", 0},
        {"kept", -5, "kept", 0},
    };
    for (const auto& c : cases) {
        SefoIOException e("sefo::io::SefoFile", 10, c.message, c.number);
        EXPECT_EQ(e.getMessage(), c.expected) << c.number;
        EXPECT_EQ(e.getMessages(), c.expected) << c.number;
        EXPECT_EQ(e.getErrno(), c.errnoAnswer) << c.number;
    }
    // A number the platform has no proper text for is still stored.
    SefoIOException unknown("c", 1, "m", 100000);
    EXPECT_EQ(unknown.getErrno(), 100000);
}

TEST(SefoIOException, CopiesCarryTheNumber) {
    sefo::_rt::SefoIllegalStateException cause("c", 1, "inner");
    SefoIOException source("sefo::io::SefoFile", 20, "outer", &cause);
    SefoIOException withNumber("sefo::io::SefoFile", 21, "read", 5);

    SefoIOException assigned;
    // The same object is assigned twice on purpose: first it takes over 5, then a source without a
    // number has to reset it to 0 instead of leaving the old value.
    assigned = withNumber;
    EXPECT_EQ(assigned.getErrno(), 5);
    EXPECT_EQ(assigned.getMessage(), withNumber.getMessage());
    assigned = source;
    EXPECT_EQ(assigned.getErrno(), 0);
    // getMessages joins the outer message and that of its cause with a space.
    EXPECT_EQ(assigned.getMessages(), "outer inner");
    EXPECT_TRUE(assigned.hasCause());

    SefoIOException copy(withNumber);
    EXPECT_EQ(copy.getErrno(), 5);
    EXPECT_STREQ(copy.what(), withNumber.what());
    // The expected form is exception class, reporting class, line after an L, then the message
    // with its platform text.
    EXPECT_EQ(std::string(withNumber.what()),
              "sefo::io::SefoIOException @ sefo::io::SefoFile:L21 : read " + std::string(strerror(5)));
}

TEST(SefoIOException, SubclassesCloneAndRecogniseThemselves) {
    SefoFileNotFoundException missing("sefo::io::SefoRandomAccessFile", 30, "No file.", 2);
    sefo::_rt::SefoException* clone = missing.createClone();
    // The clone comes back as a base pointer, so the cast shows that the copy kept its subclass
    // and was not sliced.
    auto* typed = dynamic_cast<SefoFileNotFoundException*>(clone);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->getErrno(), 2);
    EXPECT_EQ(typed->getMessage(), "No file. " + std::string(strerror(2)));
    EXPECT_TRUE(SefoFileNotFoundException::clazzOf(*clone));
    EXPECT_STREQ(clone->what(), missing.what());
    EXPECT_EQ(std::string(clone->what()).rfind("sefo::io::SefoFileNotFoundException @ ", 0), 0u);
    // The caller owns the clone and deletes it through the base class.
    delete clone;

    SefoIOException plain("c", 1);
    SefoClosedChannelException closed("c", 1, "closed");
    SefoFileLockInterruptionException interrupted("c", 1);
    EXPECT_TRUE(SefoClosedChannelException::clazzOf(closed));
    // Recognition does not run from base to subclass, nor between sibling subclasses.
    EXPECT_FALSE(SefoClosedChannelException::clazzOf(plain));
    EXPECT_FALSE(SefoClosedChannelException::clazzOf(interrupted));
    EXPECT_TRUE(SefoFileLockInterruptionException::clazzOf(interrupted));
    EXPECT_FALSE(SefoFileNotFoundException::clazzOf(closed));

    try {
        throw SefoFileLockInterruptionException("sefo::io::SefoRandomAccessFile", 40, "interrupted");
    } catch (const SefoIOException& e) {
        // Caught as the base class, the exception still prints the name of the class that was
        // thrown.
        EXPECT_EQ(std::string(e.what()),
                  "sefo::io::SefoFileLockInterruptionException @ sefo::io::SefoRandomAccessFile:L40 : interrupted");
    }
}
