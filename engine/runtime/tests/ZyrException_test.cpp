/*
 * Checks the text, copying and cloning of the engine's two exception classes. The text is built
 * from class, tag, line and message, and a cause is joined on after " > ".
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/runtime/ZyrException.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "testsupport/ExceptionCopies.h"

using _zyr::_rt::ZyrException;
using _zyr::ipc::ZyrInterProcessException;

TEST(ZyrException, WhatNamesTheEngineRootWithoutItsInnerNamespace) {
    ZyrException e("X", 7, std::string("m"));
    EXPECT_STREQ(e.what(), "_zyr::ZyrException @ X:L7 : m");
    ZyrInterProcessException ipc("Y", 3, std::string("n"));
    EXPECT_STREQ(ipc.what(), "_zyr::ipc::ZyrInterProcessException @ Y:L3 : n");
    // Read through the foundation's base type, what() must still give the derived class's text,
    // since a handler may catch by that base.
    const sefo::_rt::SefoException& base = ipc;
    EXPECT_STREQ(base.what(), ipc.what());
}

TEST(ZyrException, CopiesAssignmentsAndClonesOwnTheirCause) {
    zyrtest::expectCopiesOwnTheirCause<ZyrException>(
        [](const char* tag, int line, const sefo::_rt::SefoException* cause) {
            return ZyrException(tag, line, std::string("msg"), cause);
        },
        [](const ZyrException& e) { EXPECT_NE(std::string(e.what()).find(" > "), std::string::npos); });
}

TEST(ZyrException, InterProcessExceptionClonesKeepTheirClassAndText) {
    sefo::_rt::SefoIllegalStateException cause("C", 2);
    ZyrInterProcessException e("A", 5, &cause);
    std::unique_ptr<sefo::_rt::SefoException> clone(e.createClone());
    ASSERT_NE(clone, nullptr);
    // The clone comes back as a base pointer; the cast shows it was not cut down to the base
    // class.
    EXPECT_NE(dynamic_cast<ZyrInterProcessException*>(clone.get()), nullptr);
    EXPECT_STREQ(clone->what(), e.what());
    ZyrInterProcessException target("B", 6, &cause);
    target = e;
    EXPECT_STREQ(target.what(), e.what());
    ZyrException empty;
    EXPECT_EQ(empty.getLineNumber(), 0);
    EXPECT_FALSE(empty.hasCause());
}
