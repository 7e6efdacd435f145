/*
 * Runs one set of checks over ZyrsaAuthException and ZyrsaUnsupportedAuthKeyException as typed
 * tests, so both must print, copy and be caught alike. nameOf supplies the class name expected at
 * the head of what(), and expectCopiesOwnTheirCause is handed a factory that builds the class
 * under test.
 */
#include "engine/runtime/ZyrsaAuthException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "engine/protocol/auth/ZyrsaUnsupportedAuthKeyException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/ExceptionCopies.h"

using _zyr::auth::ZyrsaAuthException;
using _zyr::auth::ZyrsaUnsupportedAuthKeyException;
using sefo::_rt::SefoException;

namespace {

// Has no general definition: a class added to Classes without its own specialization fails to
// link.
template <class E>
const char* nameOf();
template <>
const char* nameOf<ZyrsaAuthException>() {
    return "_zyr::auth::ZyrsaAuthException";
}
template <>
const char* nameOf<ZyrsaUnsupportedAuthKeyException>() {
    return "_zyr::auth::ZyrsaUnsupportedAuthKeyException";
}

template <class E>
class AuthExceptions : public ::testing::Test {};
using Classes = ::testing::Types<ZyrsaAuthException, ZyrsaUnsupportedAuthKeyException>;
TYPED_TEST_SUITE(AuthExceptions, Classes);

TYPED_TEST(AuthExceptions, WhatNamesTheClassAndEveryShapeKeepsItsParts) {
    sefo::_rt::SefoIllegalStateException cause("C", 2, std::string("inner"));
    const std::string name = nameOf<TypeParam>();
    EXPECT_EQ(std::string(TypeParam("T", 7).what()), name + " @ T:L7 : ");
    EXPECT_EQ(std::string(TypeParam("T", 7, std::string("m")).what()), name + " @ T:L7 : m");
    // The text of the cause follows the message after " > ".
    EXPECT_EQ(std::string(TypeParam("T", 7, std::string("m"), &cause).what()), name + " @ T:L7 : m > " + cause.what());
    const TypeParam withCause("T", 7, &cause);
    EXPECT_TRUE(withCause.hasCause());
    EXPECT_EQ(withCause.getCause().getMessage(), "inner");
    EXPECT_FALSE(TypeParam().hasCause());
    EXPECT_EQ(TypeParam().getLineNumber(), 0);
}

TYPED_TEST(AuthExceptions, ClonesCopiesAndAssignmentsOwnTheirCause) {
    // Tag, line and cause come from the helper, while the message is fixed.
    zyrtest::expectCopiesOwnTheirCause<TypeParam>([](const char* tag, int line, const SefoException* cause) {
        return TypeParam(tag, line, std::string("msg"), cause);
    });
}

TYPED_TEST(AuthExceptions, CaughtAsTheAuthenticationFailure) {
    try {
        throw TypeParam("T", 3, std::string("m"));
    } catch (const ZyrsaAuthException& e) {
        // typeid on the reference gives the thrown class, so a subclass caught through its base is
        // shown to be unsliced.
        EXPECT_EQ(typeid(e), typeid(TypeParam));
        EXPECT_EQ(e.getMessage(), "m");
    }
    try {
        throw TypeParam("T", 3);
    } catch (const _zyr::_rt::ZyrException& e) {
        EXPECT_EQ(typeid(e), typeid(TypeParam));
    }
}

}  // namespace
