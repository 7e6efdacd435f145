// The receiving side's facade once it has ended: what the session still
// delivers for it (a peer lost with megabytes under way keeps the session's
// receiving stage busy after the transfer was unloaded) is not held up
// waiting for a load that never comes, and no module thread is left.
#include "engine/transfer/ZyrdtResponder_.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/protocol/framing/ZyrpBlockPool.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "engine/transfer/session/tests/FakeTransferDriverParts.h"
#include "engine/transfer/tests/TransferLogCapture.h"
#include "sefo/rt/SefoStdException.h"
#include "testsupport/StagedAllocationFailure.h"
#include "testsupport/TempDir.h"

namespace zyrdt_responder_test {

using _zyr::driver::transfer::ZyrdtResponder_;

class ResponderFacade : public transfertest::TransferLogCapture {
protected:
    ResponderFacade() {
        parts.handler.values.initiator = false;
        parts.handler.values.getDestination = tmp.path();
        parts.handler.values.bufferSize = 1 << 20;
        parts.session.setNegotiatedProtocolVersion(_zyr::proto::ZyrpProtocolVersion::toVersionWithNumber(3, 1));
    }

    // A facade loaded over a real receiving adapter, which it owns.
    void load() {
        facade = ZyrdtResponder_::load(
            parts.makeDriverWithAdapter(new ZyrdtResponder_::ZyrpSessionResponder_(false, false)), node, nullptr);
    }

    zyrtest::TempDir tmp;
    zyrdttest::DriverParts parts;
    _zyr::node::ZyrnProperties node;
    std::unique_ptr<ZyrdtResponder_> facade;
};

// The loss of the transport, a block size and a data chunk, each as the
// session's receiving stage hands it over after the transfer ended: the
// facade takes them at once, where waiting 3 s for each chunk left a
// client, whose last operation's unload waits for that stage, unended for
// minutes. The chunk's receive block is freed with it.
TEST_F(ResponderFacade, WhatArrivesAfterTheUnloadIsTakenWithoutWaiting) {
    load();
    facade->start();
    facade->unload();
    facade->notifyTransportIntoUnavailable();
    facade->notifyHeaderBlockSize(4096);
    auto* block = static_cast<uint8_t*>(std::malloc(4));
    std::memcpy(block, "abcd", 4);
    facade->notifyDataChunk(1, block, 0, 4, 0, block, 4, 0, 0, nullptr, false, 0, 0, 0, nullptr, false, false);
    EXPECT_EQ(facade->getLoadWaitSteps(), 0u);
}

// A chunk that cannot be recorded for want of memory gives its receive block
// back to the pool it came from: the session handed the block over with the
// call, and nothing else would give it back.
TEST_F(ResponderFacade, AChunkThatCannotBeRecordedGivesItsReceiveBlockBack) {
    if (!zyrtest::canStageAllocationFailure()) GTEST_SKIP() << "allocation failures cannot be staged here";
    load();
    facade->start();
    facade->unload();
    _zyr::proto::msg::ZyrpBlockPool& pool = _zyr::proto::msg::ZyrpBlockPool::shared();
    uint8_t* block = pool.take(4096, "test", __LINE__).release();
    const size_t kept = pool.keptBlocks();
    zyrtest::failNextAllocation();
    EXPECT_THROW(
        facade->notifyDataChunk(1, block, 0, 4, 0, block, 4, 0, 0, nullptr, false, 0, 0, 0, nullptr, false, false),
        sefo::_rt::SefoStdException);
    EXPECT_FALSE(zyrtest::takeBackAllocationFailure());
    EXPECT_EQ(pool.keptBlocks(), kept + 1);
}

}  // namespace zyrdt_responder_test
