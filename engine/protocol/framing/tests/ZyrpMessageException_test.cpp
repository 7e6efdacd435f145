#include "engine/protocol/framing/ZyrpMessageException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/ExceptionCopies.h"

using _zyr::proto::ZyrpException;
using _zyr::proto::msg::ZyrpMessageException;
using _zyr::proto::msg::_struct::ZyrpStructException;
using sefo::_rt::SefoException;

namespace {

template <class E>
struct Kind;

template <>
struct Kind<ZyrpMessageException> {
    static constexpr const char* NAME = "_zyr::proto::msg::ZyrpMessageException";
};

template <>
struct Kind<ZyrpStructException> {
    static constexpr const char* NAME = "_zyr::proto::msg::_struct::ZyrpStructException";
};

template <class E>
class FramingExceptions : public ::testing::Test {};
using Classes = ::testing::Types<ZyrpMessageException, ZyrpStructException>;
TYPED_TEST_SUITE(FramingExceptions, Classes);

TYPED_TEST(FramingExceptions, EveryShapeNamesTheClassAndCarriesNoReason) {
    sefo::_rt::SefoIllegalStateException cause("C", 2, std::string("inner"));
    const std::string prefix = std::string(Kind<TypeParam>::NAME) + " @ T:L5 : ";
    const struct {
        TypeParam e;
        std::string what;
    } cases[] = {
        {{"T", 5}, prefix},
        {{"T", 5, &cause}, prefix + " > " + cause.what()},
        {{"T", 5, std::string("m")}, prefix + "m"},
        {{"T", 5, std::string("m"), &cause}, prefix + "m > " + cause.what()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(c.e.what()), c.what);
        EXPECT_EQ(c.e.getReason(), 0);
        const SefoException& base = c.e;
        EXPECT_STREQ(base.what(), c.e.what());
    }
}

TYPED_TEST(FramingExceptions, ClonesCopiesAndAssignmentsOwnTheirCause) {
    zyrtest::expectCopiesOwnTheirCause<TypeParam>([](const char* tag, int line, const SefoException* cause) {
        return TypeParam(tag, line, std::string("m"), cause);
    });
}

TYPED_TEST(FramingExceptions, CaughtAsTheProtocolException) {
    sefo::_rt::SefoIllegalStateException cause("C", 2);
    try {
        throw TypeParam("_zyr::proto::msg::ZyrpMessageHeader", 9, &cause);
    } catch (const ZyrpException& e) {
        EXPECT_NE(dynamic_cast<const TypeParam*>(&e), nullptr);
        EXPECT_EQ(e.getClazzName(), "_zyr::proto::msg::ZyrpMessageHeader");
        EXPECT_EQ(e.getCause().getClazzName(), "C");
    }
}

}  // namespace
