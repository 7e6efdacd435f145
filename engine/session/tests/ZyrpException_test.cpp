/*
 * Puts three protocol exception classes through one set of typed checks, with a Kind
 * specialization per class to build an instance and read back the value that class adds. The
 * checks cover the text from what(), whether clones, copies and assignments stand on their own
 * once the source is gone, and catching by the ZyrpException base. A separate plain test then goes
 * through the constructor shapes, because Kind::make uses just the fullest one.
 */
#include "engine/runtime/ZyrpException.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <string>

#include "engine/session/channels/ZyrpSecondaryChannelBindException.h"
#include "engine/session/channels/ZyrpSecondaryChannelBoundException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::proto::ZyrpException;
using _zyr::proto::ZyrpSecondaryChannelBindException;
using _zyr::proto::ZyrpSecondaryChannelBoundException;
using sefo::_rt::SefoException;

namespace {

// What each class adds: a reason, or the bind exception's shut-down flag.
// `make` builds one with the given own value in the full constructor shape;
// `own` reads that value back.
template <class E>
struct Kind;

template <>
struct Kind<ZyrpException> {
    static constexpr const char* NAME = "_zyr::proto::ZyrpException";
    using Own = uint16_t;
    // A and B have to differ: the assignment test starts its target with B and expects A
    // afterwards, so equal values would hide an assignment that forgets the reason.
    static constexpr Own A = 0x9008, B = 0xBFFE;
    // The fixed origin "T", 5 shows up in what() as "T:L5". The braced return needs a constructor
    // that is not explicit.
    static ZyrpException make(std::string m, const SefoException* c, Own v) { return {"T", 5, std::move(m), c, v}; }
    static Own own(const ZyrpException& e) { return e.getReason(); }
};

template <>
struct Kind<ZyrpSecondaryChannelBoundException> {
    static constexpr const char* NAME = "_zyr::proto::ZyrpSecondaryChannelBoundException";
    using Own = uint16_t;
    static constexpr Own A = 0xBFF5, B = 0;
    static ZyrpSecondaryChannelBoundException make(std::string m, const SefoException* c, Own v) {
        return {"T", 5, std::move(m), c, v};
    }
    static Own own(const ZyrpSecondaryChannelBoundException& e) { return e.getReason(); }
};

template <>
struct Kind<ZyrpSecondaryChannelBindException> {
    static constexpr const char* NAME = "_zyr::proto::ZyrpSecondaryChannelBindException";
    using Own = bool;
    // With a flag, the assigned object starts as false and has to turn true.
    static constexpr Own A = true, B = false;
    static ZyrpSecondaryChannelBindException make(std::string m, const SefoException* c, Own v) {
        return {"T", 5, std::move(m), c, v};
    }
    static Own own(const ZyrpSecondaryChannelBindException& e) { return e.isAlreadyShutdown(); }
};

template <class E>
class ProtocolExceptions : public ::testing::Test {};
using Classes = ::testing::Types<ZyrpException, ZyrpSecondaryChannelBindException, ZyrpSecondaryChannelBoundException>;
TYPED_TEST_SUITE(ProtocolExceptions, Classes);

TYPED_TEST(ProtocolExceptions, WhatNamesTheClassAndLeavesTheReasonOut) {
    using K = Kind<TypeParam>;
    // The cause has its own message, so the expected text ends in a complete nested description
    // after " > ".
    sefo::_rt::SefoIllegalStateException cause("C", 2, std::string("inner"));
    const TypeParam e = K::make("x", &cause, K::A);
    // Exactly the foundation's text: the reason or flag never shows in it.
    EXPECT_EQ(std::string(e.what()), std::string(K::NAME) + " @ T:L5 : x > " + cause.what());
    // Reading through the base reference shows that a handler catching SefoException gets the same
    // text.
    const SefoException& base = e;
    EXPECT_STREQ(base.what(), e.what());
}

TYPED_TEST(ProtocolExceptions, ClonesCopiesAndAssignmentsOwnTheirCauseAndValue) {
    using K = Kind<TypeParam>;
    std::unique_ptr<SefoException> clone;
    std::string sourceWhat;
    // The temporary cause "C0" dies at the end of this statement, so the target must already hold
    // its own cause before it is assigned over.
    TypeParam assigned = K::make("old", std::make_unique<sefo::_rt::SefoIllegalStateException>("C0", 1).get(), K::B);
    std::unique_ptr<TypeParam> copy;
    {
        // This scope ends the life of the source and its cause before anything is compared; a copy
        // that merely kept the pointer would then refer to a dead object.
        sefo::_rt::SefoIllegalStateException cause("C", 2);
        const TypeParam source = K::make("m", &cause, K::A);
        sourceWhat = source.what();
        // The caller owns what createClone returns, hence the unique_ptr.
        clone.reset(source.createClone());
        copy = std::make_unique<TypeParam>(source);
        assigned = source;
    }
    // The source and its cause are gone; every copy still answers the same.
    ASSERT_NE(clone, nullptr);
    auto* typed = dynamic_cast<TypeParam*>(clone.get());
    ASSERT_NE(typed, nullptr);
    const auto& cloneObject = *clone;
    // The cast above would also accept a subclass; typeid demands exactly the tested class, so a
    // clone sliced to a base or built as another type fails.
    EXPECT_EQ(typeid(cloneObject), typeid(TypeParam));
    for (const TypeParam* e : {typed, copy.get(), &assigned}) {
        EXPECT_EQ(std::string(e->what()), sourceWhat);
        EXPECT_EQ(K::own(*e), K::A);
        // For the assigned object this also proves that "C" replaced the earlier "C0".
        EXPECT_EQ(e->getCause().getClazzName(), "C");
    }
}

TYPED_TEST(ProtocolExceptions, CaughtAsTheProtocolException) {
    using K = Kind<TypeParam>;
    try {
        // A null cause is valid input and must leave hasCause() false.
        throw K::make("m", nullptr, K::A);
    } catch (const ZyrpException& e) {
        EXPECT_NE(dynamic_cast<const TypeParam*>(&e), nullptr);
        EXPECT_EQ(e.getClazzName(), "T");
        EXPECT_FALSE(e.hasCause());
    }
}

TEST(ProtocolExceptionShapes, EveryConstructorKeepsItsReasonOrFlag) {
    sefo::_rt::SefoIllegalStateException cause("C", 2);
    EXPECT_EQ(ZyrpException().getReason(), 0);
    EXPECT_EQ(ZyrpException("T", 1, 0x9009).getReason(), 0x9009);
    EXPECT_EQ(ZyrpException("T", 1, &cause, 0xBFFA).getReason(), 0xBFFA);
    EXPECT_TRUE(ZyrpException("T", 1, &cause, 0xBFFA).hasCause());
    EXPECT_EQ(ZyrpException("T", 1, std::string("m"), 0xFFFE).getMessage(), "m");
    EXPECT_EQ(ZyrpSecondaryChannelBoundException("T", 1, 0xBFF3).getReason(), 0xBFF3);
    // Small numbers such as 7 and 8 show that the reason is kept as given, not limited to the
    // protocol's own codes.
    EXPECT_EQ(ZyrpSecondaryChannelBoundException("T", 1, &cause, 7).getReason(), 7);
    EXPECT_EQ(ZyrpSecondaryChannelBoundException("T", 1, std::string("m"), 8).getReason(), 8);
    EXPECT_FALSE(ZyrpSecondaryChannelBindException().isAlreadyShutdown());
    for (bool flag : {false, true}) {
        // Four shapes times two flag values give eight objects, so a constructor that drops the
        // flag fails in the round where it is true.
        const ZyrpSecondaryChannelBindException shapes[] = {{"T", 1, flag},
                                                            {"T", 1, &cause, flag},
                                                            {"T", 1, std::string("m"), flag},
                                                            {"T", 1, std::string("m"), &cause, flag}};
        for (const auto& e : shapes) {
            EXPECT_EQ(e.isAlreadyShutdown(), flag);
            EXPECT_EQ(e.getReason(), 0);  // a bind failure never carries a reason
        }
    }
}

}  // namespace
