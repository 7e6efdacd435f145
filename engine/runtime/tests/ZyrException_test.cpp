#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/runtime/ZyrException.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::_rt::ZyrException;
using _zyr::ipc::ZyrInterProcessException;

TEST(ZyrException, WhatNamesTheEngineRootWithoutItsInnerNamespace) {
    ZyrException e("X", 7, std::string("m"));
    EXPECT_STREQ(e.what(), "_zyr::ZyrException @ X:L7 : m");
    ZyrInterProcessException ipc("Y", 3, std::string("n"));
    EXPECT_STREQ(ipc.what(), "_zyr::ipc::ZyrInterProcessException @ Y:L3 : n");
    const sefo::_rt::SefoException& base = ipc;
    EXPECT_STREQ(base.what(), ipc.what());
}

TEST(ZyrException, CopiesAssignmentsAndClonesOwnTheirCause) {
    std::string copyWhat;
    std::string cloneWhat;
    std::unique_ptr<sefo::_rt::SefoException> clone;
    ZyrException assigned("T", 1, std::string("old"),
                          std::make_unique<sefo::_rt::SefoIllegalStateException>("C0", 1).get());
    {
        sefo::_rt::SefoIllegalStateException cause("C", 2);
        ZyrException source("S", 9, std::string("msg"), &cause);
        ZyrException copy(source);
        assigned = source;
        clone.reset(source.createClone());
        ASSERT_NE(clone, nullptr);
        copyWhat = copy.what();
        cloneWhat = clone->what();
        EXPECT_EQ(copyWhat, source.what());
        EXPECT_NE(copyWhat.find(" > "), std::string::npos);
    }
    // The source and its cause are gone; the copies still answer the same.
    EXPECT_EQ(std::string(clone->what()), cloneWhat);
    EXPECT_EQ(std::string(assigned.what()), copyWhat);
    EXPECT_EQ(assigned.getCause().getClazzName(), "C");
    EXPECT_NE(dynamic_cast<ZyrException*>(clone.get()), nullptr);
}

TEST(ZyrException, InterProcessExceptionClonesKeepTheirClassAndText) {
    sefo::_rt::SefoIllegalStateException cause("C", 2);
    ZyrInterProcessException e("A", 5, &cause);
    std::unique_ptr<sefo::_rt::SefoException> clone(e.createClone());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(dynamic_cast<ZyrInterProcessException*>(clone.get()), nullptr);
    EXPECT_STREQ(clone->what(), e.what());
    ZyrInterProcessException target("B", 6, &cause);
    target = e;
    EXPECT_STREQ(target.what(), e.what());
    ZyrException empty;
    EXPECT_EQ(empty.getLineNumber(), 0);
    EXPECT_FALSE(empty.hasCause());
}
