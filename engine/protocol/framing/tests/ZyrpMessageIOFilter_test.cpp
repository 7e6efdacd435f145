#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"

#include <gtest/gtest.h>

#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

using zyrptest::Bytes;
using zyrptest::written;

namespace {
struct Finished : _zyr::proto::msg::filter::ZyrpMessageIOFilterCallback {
    bool isApplicationFinished() override { return true; }
};
}  // namespace

TEST(ZyrpMessageIOFilter, MovesBytesAsGivenAndFramesNothingOverATransport) {
    const Bytes bytes = written([](auto* io) {
        io->msg_header_start(nullptr);
        io->s_send("ab", 2, 0);
        io->s_send("", 0, 0);
        io->msg_header_end(false);
        io->msg_payload_start(nullptr);
        io->s_send("c", 1, 0);
        io->msg_payload_end();
    });
    EXPECT_EQ(bytes, (Bytes{'a', 'b', 'c'}));

    zyrptest::Reading r({'x', 'y'});
    char got[2];
    EXPECT_EQ(r.io()->s_recv(got, 2, 0, true), 2u);
    EXPECT_EQ(r.io()->s_recv(got, 2, 0, true), 0u);
}

TEST(ZyrpMessageIOFilter, CallbackAlignmentAndRefusedHandOver) {
    zyrptest::Reading r({});
    auto* io = r.io();
    EXPECT_FALSE(io->isApplicationFinished());
    Finished finished;
    io->setCallback(&finished);
    EXPECT_TRUE(io->isApplicationFinished());

    io->setupFileIOExtension();
    EXPECT_FALSE(io->canPerformAlignmentFileIO());
    EXPECT_THROW(io->calculateAlignedSize(100, 0), sefo::_rt::SefoIllegalStateException);
    const struct {
        size_t size;
        size_t aligned;
    } steps[] = {{5000, 8192}, {6000, 8192}, {9000, 12288}, {100, 4096}, {4096, 4096}};
    for (const auto& s : steps) EXPECT_EQ(io->calculateAlignedSize(s.size, 4096), s.aligned) << s.size;

    EXPECT_THROW(io->exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_THROW(io->importViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
}

TEST(ZyrpMessageIOFilter, WithoutABackEndEveryByteOperationIsRefused) {
    using _zyr::proto::msg::filter::ZyrpMessageIOFilter;
    std::unique_ptr<ZyrpMessageIOFilter> io(ZyrpMessageIOFilter::createTxCtrlEndPointUtil(nullptr));
    char byte = 0;
    EXPECT_THROW(io->s_send(&byte, 1, 0), sefo::_rt::SefoStdException);
    EXPECT_THROW(io->s_recv(&byte, 1, 0, true), sefo::_rt::SefoStdException);
}
