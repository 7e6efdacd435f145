#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/operations/VuriException.h"
#include "engine/transfer/session/tests/FakeTransferDriverParts.h"

namespace zyrdttest {

// A set-up that must fail with VuriException of the given reason.
template <typename SetUp>
void expectRefused(SetUp&& setUp, uint16_t reason) {
    try {
        setUp();
        ADD_FAILURE() << "no exception";
    } catch (const _zyr::driver::VuriException& e) {
        EXPECT_EQ(e.getReason(), reason);
    }
}

}  // namespace zyrdttest
