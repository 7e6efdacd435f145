#include "engine/tools-api/ZyrTerminalException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>

#include "engine/tools-api/ZyrTerminalIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using sefo::_rt::SefoException;
using zyr::terminal::ZyrTerminalException;
using zyr::terminal::ZyrTerminalIOException;

namespace {

// Set by a test to make the next allocation of this program fail.
bool failNextAllocation = false;

}  // namespace

// Allocation in this test program only, so that running out of memory can be
// staged; release stays the library's, which frees malloc'ed blocks. Under
// AddressSanitizer the sanitizer owns the allocator and the staging is off.
#if defined(__SANITIZE_ADDRESS__)
#define ZYR_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZYR_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef ZYR_UNDER_ADDRESS_SANITIZER
namespace {

void* allocate(std::size_t n) noexcept {
    if (failNextAllocation) {
        failNextAllocation = false;
        return nullptr;
    }
    return std::malloc(n != 0 ? n : 1);
}

}  // namespace

void* operator new(std::size_t n) {
    void* p = allocate(n);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    return p;
}

void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n);
}
#endif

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
    std::unique_ptr<SefoException> clone;
    std::string sourceWhat;
    TypeParam assigned("old", 1, std::make_unique<sefo::_rt::SefoIllegalStateException>("C0", 1).get(), 9, 0x9000);
    std::unique_ptr<TypeParam> copy;
    {
        sefo::_rt::SefoIllegalStateException cause("C", 2);
        const TypeParam source("T", 5, std::string("m"), &cause, 255, 0xBFFC);
        sourceWhat = source.what();
        clone.reset(source.createClone());
        copy = std::make_unique<TypeParam>(source);
        assigned = source;
    }
    // The source and its cause are gone; every copy still answers the same.
    ASSERT_NE(clone, nullptr);
    const SefoException& cloned = *clone;
    EXPECT_EQ(typeid(cloned), typeid(TypeParam));
    const auto* typed = dynamic_cast<const TypeParam*>(clone.get());
    ASSERT_NE(typed, nullptr);
    for (const TypeParam* e :
         {typed, static_cast<const TypeParam*>(copy.get()), static_cast<const TypeParam*>(&assigned)}) {
        EXPECT_EQ(std::string(e->what()), sourceWhat);
        EXPECT_EQ(e->getExitCode(), 255);
        EXPECT_EQ(e->getReason(), 0xBFFC);
        EXPECT_EQ(e->getCause().getClazzName(), "C");
    }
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
#ifdef ZYR_UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "allocation failures cannot be staged under the sanitizer";
#endif
    const TypeParam source("T", 5, std::string("m"), 3, 0xB002);
    failNextAllocation = true;
    std::unique_ptr<SefoException> clone(source.createClone());
    failNextAllocation = false;
    EXPECT_EQ(clone, nullptr);
}

}  // namespace
