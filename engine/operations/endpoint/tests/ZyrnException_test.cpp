#include "engine/operations/endpoint/ZyrnException.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "sefo/rt/SefoIllegalStateException.h"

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
    std::unique_ptr<SefoException> clone;
    std::string sourceWhat;
    ZyrnException assigned("old", 1, std::make_unique<sefo::_rt::SefoIllegalStateException>("C0", 1).get());
    std::unique_ptr<ZyrnException> copy;
    {
        sefo::_rt::SefoIllegalStateException cause("C", 2);
        const ZyrnException source("T", 5, std::string("m"), &cause);
        sourceWhat = source.what();
        clone.reset(source.createClone());
        copy = std::make_unique<ZyrnException>(source);
        assigned = source;
    }
    // The source and its cause are gone; every copy still answers the same.
    ASSERT_NE(clone, nullptr);
    const auto& cloneObject = *clone;
    EXPECT_EQ(typeid(cloneObject), typeid(ZyrnException));
    for (const SefoException* e :
         {clone.get(), static_cast<SefoException*>(copy.get()), static_cast<SefoException*>(&assigned)}) {
        EXPECT_EQ(std::string(e->what()), sourceWhat);
        EXPECT_EQ(e->getCause().getClazzName(), "C");
    }
}

TEST(ZyrnException, CaughtAsTheEngineException) {
    try {
        throw ZyrnException("_zyr::node::ZyrnEndPoint", 9, std::string("m"));
    } catch (const _zyr::_rt::ZyrException& e) {
        EXPECT_NE(dynamic_cast<const ZyrnException*>(&e), nullptr);
        EXPECT_EQ(e.getClazzName(), "_zyr::node::ZyrnEndPoint");
    }
}
