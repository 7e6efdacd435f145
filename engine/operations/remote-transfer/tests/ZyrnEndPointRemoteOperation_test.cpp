// Remote-initiated transfers over a client and a server session joined by
// the in-process loop-back: the server copies within its document root and
// the client learns how the copy ended, judged by diff on the trees.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationWire.h"
#include "engine/operations/remote-transfer/node/ZyrnEndPointRemoteOperation.h"
#include "engine/operations/remote-transfer/node/ZyrnInitiatorRemoteOperationProperties.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionNegotiationIntercepter.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionOperationHandler.h"
#include "engine/operations/tests/VuriOperationLoopback.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "testsupport/FileTree.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"
#include "testsupport/TransferBlockSizes.h"

namespace zyrn_end_point_remote_operation_test {

using _zyr::node::ZyrnEndPointRemoteOperation;

struct RemoteOperation {
    using Handler = _zyr::driver::rop::session::VuriRemoteOperationSessionOperationHandler;
    using Intercepter = _zyr::driver::rop::session::VuriRemoteOperationSessionNegotiationIntercepter;
    using EndPoint = ZyrnEndPointRemoteOperation;

    const _zyr::node::ZyrnInitiatorRemoteOperationProperties& options;

    uint8_t type() const { return _zyr::driver::rop::VuriRemoteOperationWire::TYPE_; }
    std::unique_ptr<Handler> server(_zyr::proto::ZyrpSessionProperties* properties,
                                    const _zyr::node::ZyrnResponderProperties& responder) const {
        return std::make_unique<Handler>(0, properties, nullptr, nullptr, responder);
    }
    std::unique_ptr<Handler> client(_zyr::proto::ZyrpSessionProperties* properties) const {
        return std::make_unique<Handler>(0, properties, nullptr, nullptr, options);
    }
};

class RemoteCopy : public ::testing::Test {
protected:
    RemoteCopy() : root(dir.file("root")) {
        zyrtest::runCommand({"mkdir", "-p", root + "/copy"});
        zyrtest::makeFileTree(root + "/tree");
        responder.addDocumentRootProperty("root", root, false, true, true, true, true);
        // What the server's copies negotiate between their two halves.
        responder.addCharacterTransferEncoding("UTF8");
        responder.addDigestMethod("SHA256");
        responder.addCryptMethod("PLAIN");
        responder.setTransportTimeout(30);
        zyrtest::applyTransferBlockSizes(responder);
        zyroperationtest::offerDefaults(options);
        options.setInitiatorProperties(&transfer);
        transfer.setCopyInRecursive(true);
        transfer.setDestination("copy");
    }

    // The requesting side's exit code; the accepting side's goes to
    // owningCode.
    uint16_t run() {
        RemoteOperation operation{options};
        zyroperationtest::LoopbackRun<ZyrnEndPointRemoteOperation> watch;
        watch.responder = &responder;
        watch.ended = [this](ZyrnEndPointRemoteOperation& owning, ZyrnEndPointRemoteOperation&) {
            owningCode = owning.getExitCode();
        };
        return zyroperationtest::runOverLoopback(operation, options, root, &listeners, watch);
    }

    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    std::string root;
    _zyr::node::ZyrnResponderProperties responder;
    _zyr::node::ZyrnInitiatorTransferProperties transfer;
    _zyr::node::ZyrnInitiatorRemoteOperationProperties options;
    _zyr::node::ZyrnRemoteOperationListeners listeners{
        nullptr, nullptr,
        _zyr::node::ZyrnListeners(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr)};
    uint16_t owningCode = 0xFFFF;
};

TEST_F(RemoteCopy, TheServerCopiesATreeWithinItsRoot) {
    transfer.addSource("tree");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(owningCode, 0);
    const auto diff = zyrtest::runCommand({"diff", "-r", "--no-dereference", root + "/tree", root + "/copy"});
    EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
}

// A copy that fails on the server is no success on either side: both end
// with the copy's own reason.
TEST_F(RemoteCopy, AFailedCopyEndsBothSidesWithItsReason) {
    transfer.addSource("missing.txt");
    const uint16_t code = run();
    EXPECT_NE(code, 0);
    EXPECT_EQ(owningCode, code);
}

// A peer that asks for every overwrite to be confirmed gets no question
// asked on the server's console, even one whose input never ends: the
// overwrite is declined and the file stays as it was.
TEST_F(RemoteCopy, AnOverwriteToConfirmIsDeclinedWithoutAskingTheServersConsole) {
    zyrtest::runCommand({"sh", "-c", "echo kept > \"$1\"", "sh", root + "/copy/a.txt"});
    transfer.addSource("tree");
    transfer.setOverwriteMode(_zyr::node::ZyrnInitiatorTransferProperties::OVERWRITE_MODE_TYPE::CONFIRM);
    int silent[2];
    ASSERT_EQ(::pipe(silent), 0);
    const int input = ::dup(0);
    ::dup2(silent[0], 0);
    const uint16_t code = run();
    ::dup2(input, 0);
    ::close(input);
    ::close(silent[0]);
    ::close(silent[1]);
    (void)code;
    EXPECT_EQ(zyrtest::runCommand({"cat", root + "/copy/a.txt"}).out, "kept\n");
    const auto diff = zyrtest::runCommand({"diff", "-r", root + "/tree/sub", root + "/copy/sub"});
    EXPECT_EQ(diff.status, 0) << diff.out << diff.err;
}

}  // namespace zyrn_end_point_remote_operation_test
