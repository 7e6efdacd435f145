#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNoSuchElementException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoUnpermittedOperationException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"

using namespace sefo::_rt;

namespace {

std::string errorText(int code) {
    return std::string(strerror(code));
}

}  // namespace

TEST(SefoException, DefaultConstructedIsEmpty) {
    SefoException e;
    EXPECT_STREQ(e.what(), "sefo::_rt::SefoException @ :L0 : ");
    EXPECT_TRUE(e.getMessages().empty());
    EXPECT_FALSE(e.hasCause());
    EXPECT_EQ(&e.getCause(), &SefoException::NULL_CAUSE_);
}

TEST(SefoException, SharedNullCauseIsSafeToReadFromManyThreads) {
    std::vector<std::thread> threads;
    std::vector<int> good(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&good, t] {
            for (int i = 0; i < 200; ++i) {
                SefoRuntimeException e("c", i);
                good[t] += std::strcmp(e.getCause().what(), "sefo::_rt::SefoException @ :L0 : ") == 0;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    for (int count : good) {
        EXPECT_EQ(count, 200);
    }
}

TEST(SefoException, MessagesJoinTheChainOutermostFirst) {
    SefoIllegalStateException inner("sefo::_rt::Inner", 3, "T");
    SefoException noMessage("sefo::_rt::Outer", 7, &inner);
    EXPECT_EQ(noMessage.getMessage(), "");
    EXPECT_EQ(noMessage.getMessages(), "T");

    SefoException withMessage("sefo::_rt::Outer", 7, "M", &inner);
    EXPECT_EQ(withMessage.getMessage(), "M");
    EXPECT_EQ(withMessage.getMessages(), "M T");

    SefoException plain("sefo::_rt::Outer", 7);
    EXPECT_EQ(plain.getMessages(), "");
    SefoException nullCause("sefo::_rt::Outer", 7, "M", nullptr);
    EXPECT_FALSE(nullCause.hasCause());
    EXPECT_EQ(nullCause.getMessages(), "M");
}

TEST(SefoException, ThreeDeepChainPrintsEveryLevel) {
    SefoNullPointerException inner("sefo::_rt::A", 1, "inner");
    SefoIllegalArgumentException middle("sefo::_rt::B", 2, &inner);
    SefoRuntimeException outer("sefo::_rt::C", 3, "outer", &middle);
    EXPECT_STREQ(outer.what(),
                 "sefo::_rt::SefoRuntimeException @ sefo::_rt::C:L3 : outer"
                 " > sefo::_rt::SefoIllegalArgumentException @ sefo::_rt::B:L2 : "
                 " > sefo::_rt::SefoNullPointerException @ sefo::_rt::A:L1 : inner");
    EXPECT_EQ(outer.getMessages(), "outer inner");
    EXPECT_STREQ(outer.getCause().getCause().getMessage().c_str(), "inner");
}

TEST(SefoException, CauseIsADeepCopyOwnedByTheException) {
    SefoIllegalArgumentException cause("sefo::_rt::SefoDateTime", 89, "bad");
    const SefoException* held;
    {
        auto* outer = new SefoException("sefo::_rt::X", 1, &cause);
        held = &outer->getCause();
        EXPECT_NE(held, &cause);
        EXPECT_TRUE(dynamic_cast<const SefoIllegalArgumentException*>(held) != nullptr);
        delete outer;
    }
    // The caller's cause is untouched by the outer exception's deletion.
    EXPECT_EQ(cause.getMessage(), "bad");
    EXPECT_STREQ(cause.what(), "sefo::_rt::SefoIllegalArgumentException @ sefo::_rt::SefoDateTime:L89 : bad");
}

TEST(SefoException, WhatIsCachedAndSurvivesCopiesClonesAndAssignment) {
    SefoNoSuchElementException inner("sefo::_rt::I", 4, "gone");
    SefoIllegalStateException e("sefo::_rt::S", 5, "state", &inner);
    const std::string first = e.what();
    EXPECT_EQ(std::string(e.what()), first);

    SefoException* clone = e.createClone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(std::string(clone->what()), first);
    EXPECT_TRUE(dynamic_cast<SefoIllegalStateException*>(clone) != nullptr);
    EXPECT_NE(&clone->getCause(), &e.getCause());
    EXPECT_EQ(clone->getMessages(), "state gone");
    delete clone;

    SefoIllegalStateException copy(e);
    EXPECT_EQ(std::string(copy.what()), first);
    EXPECT_EQ(copy.getLineNumber(), 5);

    SefoIllegalStateException assigned("sefo::_rt::Other", 9, "other", &inner);
    assigned = e;
    EXPECT_EQ(std::string(assigned.what()), first);
    EXPECT_EQ(assigned.getClazzName(), "sefo::_rt::S");
    EXPECT_EQ(assigned.getCause().getMessage(), "gone");

    // Assigning an exception to itself keeps its cause alive.
    SefoIllegalStateException& self = assigned;
    assigned = self;
    EXPECT_EQ(assigned.getMessages(), "state gone");
}

TEST(SefoException, RootCloneKeepsTheContent) {
    SefoException e("sefo::_rt::R", 12, "root");
    SefoException* clone = e.createClone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getClazzName(), "sefo::_rt::R");
    EXPECT_EQ(clone->getLineNumber(), 12);
    EXPECT_STREQ(clone->what(), "sefo::_rt::SefoException @ sefo::_rt::R:L12 : root");
    delete clone;
}

TEST(SefoException, WhatIsHeadedByTheMostDerivedClass) {
    const struct {
        SefoException* e;
        const char* head;
    } cases[] = {
        {new SefoRuntimeException("c", 1), "sefo::_rt::SefoRuntimeException @ "},
        {new SefoIllegalArgumentException("c", 1), "sefo::_rt::SefoIllegalArgumentException @ "},
        {new SefoIllegalStateException("c", 1), "sefo::_rt::SefoIllegalStateException @ "},
        {new SefoInsufficientBufferException("c", 1), "sefo::_rt::SefoInsufficientBufferException @ "},
        {new SefoNoSuchElementException("c", 1), "sefo::_rt::SefoNoSuchElementException @ "},
        {new SefoNullPointerException("c", 1), "sefo::_rt::SefoNullPointerException @ "},
        {new SefoSecurityException("c", 1), "sefo::_rt::SefoSecurityException @ "},
        {new SefoUnpermittedOperationException("c", 1), "sefo::_rt::SefoUnpermittedOperationException @ "},
        {new SefoUnsupportedOperationException("c", 1), "sefo::_rt::SefoUnsupportedOperationException @ "},
        {new SefoStdException("c", 1), "sefo::_rt::SefoStdException @ "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(c.e->what()), std::string(c.head) + "c:L1 : ");
        SefoException* clone = c.e->createClone();
        ASSERT_NE(clone, nullptr);
        EXPECT_STREQ(clone->what(), c.e->what());
        EXPECT_EQ(typeid(*clone), typeid(*c.e));
        delete clone;
        delete c.e;
    }
}

TEST(SefoException, ClazzOfMatchesTheExactClassOnly) {
    SefoRuntimeException runtime("c", 1);
    SefoSecurityException security("c", 1);
    SefoUnpermittedOperationException unpermitted("c", 1);
    SefoUnsupportedOperationException unsupported("c", 1);
    EXPECT_TRUE(SefoSecurityException::clazzOf(security));
    EXPECT_FALSE(SefoSecurityException::clazzOf(runtime));
    EXPECT_FALSE(SefoSecurityException::clazzOf(unpermitted));
    EXPECT_TRUE(SefoUnpermittedOperationException::clazzOf(unpermitted));
    EXPECT_FALSE(SefoUnpermittedOperationException::clazzOf(security));
    EXPECT_TRUE(SefoUnsupportedOperationException::clazzOf(unsupported));
    EXPECT_FALSE(SefoUnsupportedOperationException::clazzOf(SefoException::NULL_CAUSE_));

    // Recognised through a chain, as the transfer does with getCause().
    SefoRuntimeException outer("c", 2, &unpermitted);
    EXPECT_TRUE(SefoUnpermittedOperationException::clazzOf(outer.getCause()));

    // A subclass of a class with clazzOf does not count.
    class SubSecurity : public SefoSecurityException {
    public:
        SubSecurity() : SefoSecurityException("c", 1) {}
    } sub;
    EXPECT_FALSE(SefoSecurityException::clazzOf(sub));
}

TEST(SefoInsufficientBufferException, CarriesTheRequiredSize) {
    SefoNullPointerException cause("c", 1, "why");
    SefoInsufficientBufferException plain("c", 2);
    EXPECT_EQ(plain.getRequired(), 0u);
    SefoInsufficientBufferException e("c", 3, uint64_t{77}, "short", &cause);
    EXPECT_EQ(e.getRequired(), 77u);
    EXPECT_EQ(e.getMessages(), "short why");

    SefoInsufficientBufferException copy(e);
    EXPECT_EQ(copy.getRequired(), 77u);
    plain = e;
    EXPECT_EQ(plain.getRequired(), 77u);
    EXPECT_EQ(plain.getMessages(), "short why");

    SefoException* clone = e.createClone();
    auto* typed = dynamic_cast<SefoInsufficientBufferException*>(clone);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->getRequired(), 77u);
    delete clone;

    // Caught as its base and still answering the size.
    try {
        throw SefoInsufficientBufferException("c", 4, uint64_t{1} << 40, "need more");
    } catch (const SefoRuntimeException& caught) {
        const auto& ibe = dynamic_cast<const SefoInsufficientBufferException&>(caught);
        EXPECT_EQ(ibe.getRequired(), uint64_t{1} << 40);
    }
}

TEST(SefoStdException, ErrorCodeMessages) {
    SefoStdException code("c", 1, 2);
    EXPECT_TRUE(code.hasErrorCode());
    EXPECT_EQ(code.getErrorCode(), 2);
    EXPECT_EQ(code.getMessage(), "Error code (2, " + errorText(2) + ")");
    EXPECT_FALSE(code.hasSignaledSignum());
    EXPECT_FALSE(code.hasStoppedSignum());

    SefoStdException withMessage("c", 1, std::string("M"), 2);
    EXPECT_EQ(withMessage.getMessage(), "M Error code (2, " + errorText(2) + ")");

    SefoStdException emptyMessage("c", 1, std::string(), 13);
    EXPECT_EQ(emptyMessage.getMessage(), " Error code (13, " + errorText(13) + ")");
}

TEST(SefoStdException, SignalMessages) {
    SefoStdException signaled("c", 1, 9, false);
    EXPECT_EQ(signaled.getMessage(), "Signal (9)");
    EXPECT_TRUE(signaled.hasSignaledSignum());
    EXPECT_EQ(signaled.getSignaledSignum(), 9);
    EXPECT_FALSE(signaled.hasStoppedSignum());
    EXPECT_FALSE(signaled.hasErrorCode());

    SefoStdException stopped("c", 1, 19, true);
    EXPECT_EQ(stopped.getMessage(), "Signal (19)");
    EXPECT_TRUE(stopped.hasStoppedSignum());
    EXPECT_EQ(stopped.getStoppedSignum(), 19);
    EXPECT_FALSE(stopped.hasSignaledSignum());

    SefoStdException zero("c", 1, 0, false);
    EXPECT_EQ(zero.getMessage(), "Error code (0, " + errorText(0) + ")");
    EXPECT_FALSE(zero.hasSignaledSignum());

    SefoStdException withMessage("c", 1, std::string("child"), 15, false);
    EXPECT_EQ(withMessage.getMessage(), "child Signal (15)");

    // Copies and clones answer the same numbers.
    SefoException* clone = withMessage.createClone();
    auto* typed = dynamic_cast<SefoStdException*>(clone);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->getSignaledSignum(), 15);
    EXPECT_EQ(typed->getMessage(), "child Signal (15)");
    delete clone;
    SefoStdException assigned("c", 2, 5);
    assigned = withMessage;
    EXPECT_FALSE(assigned.hasErrorCode());
    EXPECT_EQ(assigned.getSignaledSignum(), 15);
}

TEST(SefoStdException, AllocationFailureAndCauseForms) {
    SefoStdException alloc("sefo::_rt::SefoDateTime", 40, std::bad_alloc());
    EXPECT_EQ(alloc.getMessage(), "");
    const std::string text = alloc.what();
    EXPECT_EQ(text, "sefo::_rt::SefoStdException @ sefo::_rt::SefoDateTime:L40 : ");
    SefoStdException copy(alloc);
    EXPECT_EQ(std::string(copy.what()), text);

    SefoIllegalArgumentException inner("c", 1, "T");
    SefoStdException wrapped("c", 2, &inner);
    EXPECT_EQ(wrapped.getMessages(), "T");
    EXPECT_TRUE(wrapped.hasCause());
    // Copies hold exactly one cause clone each (a leak check under the
    // sanitizer build).
    SefoStdException copied(wrapped);
    EXPECT_EQ(copied.getMessages(), "T");
    EXPECT_NE(&copied.getCause(), &wrapped.getCause());
    copied = alloc;
    EXPECT_FALSE(copied.hasCause());

    EXPECT_EQ(SefoStdException::toErrorMessage(2), errorText(2));
}
