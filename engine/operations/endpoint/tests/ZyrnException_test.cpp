#include "engine/operations/endpoint/ZyrnException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/ExceptionCopies.h"

using _zyr::node::ZyrnException;
using sefo::_rt::SefoException;

TEST(ZyrnException, EveryShapeNamesTheClass) {
    sefo::_rt::SefoIllegalStateException cause("C", 2, std::string("inner"));
    const std::string prefix = "_zyr::node::ZyrnException @ T:L5 : ";
    const struct {
        ZyrnException e;
        std::string what;
    } cases[] = {
        {{"T", 5}, prefix},
        {{"T", 5, &cause}, prefix + " > " + cause.what()},
        {{"T", 5, std::string("m")}, prefix + "m"},
        {{"T", 5, std::string("m"), &cause}, prefix + "m > " + cause.what()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(c.e.what()), c.what);
        const SefoException& base = c.e;
        EXPECT_STREQ(base.what(), c.e.what());
    }
}

TEST(ZyrnException, ClonesCopiesAndAssignmentsOwnTheirCause) {
    zyrtest::expectCopiesOwnTheirCause<ZyrnException>([](const char* tag, int line, const SefoException* cause) {
        return ZyrnException(tag, line, std::string("m"), cause);
    });
}

TEST(ZyrnException, CaughtAsTheEngineException) {
    try {
        throw ZyrnException("_zyr::node::ZyrnEndPoint", 9, std::string("m"));
    } catch (const _zyr::_rt::ZyrException& e) {
        EXPECT_NE(dynamic_cast<const ZyrnException*>(&e), nullptr);
        EXPECT_EQ(e.getClazzName(), "_zyr::node::ZyrnEndPoint");
    }
}
