#include "engine/tools-api/ZyrTerminalException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/tools-api/ZyrTerminalIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/ExceptionCopies.h"
#include "testsupport/StagedAllocationFailure.h"

using sefo::_rt::SefoException;
using zyr::terminal::ZyrTerminalException;
using zyr::terminal::ZyrTerminalIOException;

namespace {

// The class's name in what() and the base a caller of its layer catches.
template <class E>
struct Kind;

template <>
struct Kind<ZyrTerminalException> {
    static constexpr const char* NAME = "zyr::terminal::ZyrTerminalException";
    using Base = _zyr::_rt::ZyrException;
};

template <>
struct Kind<ZyrTerminalIOException> {
    static constexpr const char* NAME = "zyr::terminal::ZyrTerminalIOException";
    using Base = sefo::io::SefoIOException;
};

template <class E>
class TerminalExceptions : public ::testing::Test {};
using Classes = ::testing::Types<ZyrTerminalException, ZyrTerminalIOException>;
TYPED_TEST_SUITE(TerminalExceptions, Classes);

TYPED_TEST(TerminalExceptions, EveryShapeKeepsExitCodeAndReasonOutOfTheText) {
    using K = Kind<TypeParam>;
    sefo::_rt::SefoIllegalStateException cause("C", 2, std::string("inner"));
    const std::string prefix = std::string(K::NAME) + " @ T:L5 : ";
    const struct {
        TypeParam e;
        std::string what;
    } cases[] = {
        {{"T", 5, 3, 0xB002}, prefix},
        {{"T", 5, &cause, 3, 0xB002}, prefix + " > " + cause.what()},
        {{"T", 5, std::string("m"), 3, 0xB002}, prefix + "m"},
        {{"T", 5, std::string("m"), &cause, 3, 0xB002}, prefix + "m > " + cause.what()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(c.e.what()), c.what);
        EXPECT_EQ(c.e.getExitCode(), 3);
        EXPECT_EQ(c.e.getReason(), 0xB002);
    }
    const TypeParam empty;
    EXPECT_EQ(empty.getExitCode(), 0);
    EXPECT_EQ(empty.getReason(), 0);
    EXPECT_FALSE(empty.hasCause());
}

TYPED_TEST(TerminalExceptions, ClonesCopiesAndAssignmentsOwnTheirCauseAndCarryTheResult) {
    // The one assigned to carries another result, which the assignment replaces.
    zyrtest::expectCopiesOwnTheirCause<TypeParam>(
        [](const char* tag, int line, const SefoException* cause) {
            return std::string(tag) == "old" ? TypeParam(tag, line, cause, 9, 0x9000)
                                             : TypeParam(tag, line, std::string("m"), cause, 255, 0xBFFC);
        },
        [](const TypeParam& e) {
            EXPECT_EQ(e.getExitCode(), 255);
            EXPECT_EQ(e.getReason(), 0xBFFC);
        });
}

TYPED_TEST(TerminalExceptions, CaughtAsTheBaseOfItsLayer) {
    try {
        throw TypeParam("zyr::_spi::ZyrTerminalSpiImpl", 7, 4, 0xA001);
    } catch (const typename Kind<TypeParam>::Base& e) {
        const auto* typed = dynamic_cast<const TypeParam*>(&e);
        ASSERT_NE(typed, nullptr);
        EXPECT_EQ(typed->getReason(), 0xA001);
        EXPECT_EQ(e.getClazzName(), "zyr::_spi::ZyrTerminalSpiImpl");
    }
}

TYPED_TEST(TerminalExceptions, CloneAnswersNullWhenMemoryRunsOut) {
    if (!zyrtest::canStageAllocationFailure()) GTEST_SKIP() << "allocation failures cannot be staged here";
    const TypeParam source("T", 5, std::string("m"), 3, 0xB002);
    zyrtest::failNextAllocation();
    std::unique_ptr<SefoException> clone(source.createClone());
    EXPECT_FALSE(zyrtest::takeBackAllocationFailure());
    EXPECT_EQ(clone, nullptr);
}

}  // namespace
