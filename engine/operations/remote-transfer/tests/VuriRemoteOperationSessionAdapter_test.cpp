// The remote-initiated transfer's callback tables and adapters: which
// entries the operation handles, and what the adapter lets out to the
// session.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/operations/driver/VuriFileOperationDriverTables.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionAdapter.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionManager.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"

namespace vuri_remote_operation_session_adapter_test {

using namespace _zyr::proto::msg;
using _zyr::driver::rop::session::VuriRemoteOperationInitiatorSessionAdapter;
using _zyr::driver::rop::session::VuriRemoteOperationResponderSessionAdapter;
using Traits = _zyr::driver::rop::session::VuriRemoteOperationSessionTraits;

template <class Adapter, const char* Name>
struct Table {
    Adapter adapter{false};
    _ZFMP_SESS_DRIVER* table = _zyr::driver::_session::requestOperationTable<Adapter, Name>(&adapter);
    ~Table() { std::free(table); }
};

template <class T>
void expectKindsNotCarried(T& t) {
    ZFMP_SESS_EXCEPTION e = nullptr;
    void* c = &t.adapter;
    _ZFMP_SESS_DRIVER& d = *t.table;
    EXPECT_EQ(d.notifyFileRequest(c, nullptr, &e), 225);
    EXPECT_EQ(d.completeDataChunk(c, nullptr, &e), 225);
    EXPECT_EQ(d.failFileResponse(c, nullptr, &e), 225);
    EXPECT_EQ(d.notifyFileSyncRequest(c, nullptr, &e), 225);
    EXPECT_EQ(d.completeFileSyncResponse(c, nullptr, &e), 225);
    EXPECT_EQ(d.notifyTextBlock(c, nullptr, &e), 225);
    EXPECT_EQ(d.notifyWelcome(c, nullptr, &e), 127);
    EXPECT_EQ(d.failHello(c, nullptr, &e), 127);
    EXPECT_EQ(d.completeResponse(c, nullptr, &e), 127);
    // The handshake entries answer 127 whatever their arguments.
    EXPECT_EQ(d.completeWelcome(nullptr, nullptr, nullptr), 127);
    EXPECT_EQ(d.notifyHello(nullptr, nullptr, &e), 127);
    EXPECT_EQ(d.failResponse(c, nullptr, nullptr), 127);
    EXPECT_EQ(d.notifyRequest(nullptr, nullptr, &e), 129);
    EXPECT_EQ(e, nullptr);
}

TEST(VuriRemoteOperationSessionAdapter, BothTablesLeaveEveryFileKindAndTheHandshakeToOthers) {
    Table<VuriRemoteOperationInitiatorSessionAdapter, Traits::INITIATOR_TABLE_> initiator;
    expectKindsNotCarried(initiator);
    Table<VuriRemoteOperationResponderSessionAdapter, Traits::RESPONDER_TABLE_> responder;
    expectKindsNotCarried(responder);
}

TEST(VuriRemoteOperationSessionAdapter, OutgoingMessagesRespectClosingAndTheSignalImmediatelyFlag) {
    VuriRemoteOperationInitiatorSessionAdapter adapter(false);
    ZyrpRequestMessage* request = nullptr;
    ZyrpSignalMessage* signal = nullptr;
    ASSERT_TRUE(adapter.requestModuleFinished(1));
    ASSERT_TRUE(adapter.requestReset(0xA001));
    // The REQUEST first; the SIGNAL queued after it waits for the next call.
    adapter.nextMessage(&request, &signal);
    ASSERT_NE(request, nullptr);
    EXPECT_TRUE(request->hasOperationModuleControl());
    delete request;
    request = nullptr;
    adapter.nextMessage(&request, &signal);
    EXPECT_EQ(request, nullptr);
    ASSERT_NE(signal, nullptr);
    EXPECT_EQ(signal->getResetReason(), 0xA001);
    delete signal;
    signal = nullptr;

    // With the flag set a queued REQUEST is dropped, never sent.
    ASSERT_TRUE(adapter.requestModuleFinished(1));
    adapter.setSignalImmediately();
    adapter.nextMessage(&request, &signal);
    EXPECT_EQ(request, nullptr);
    EXPECT_EQ(signal, nullptr);

    // Closed: offers are taken as done and nothing is queued.
    adapter.noFurtherRequests();
    EXPECT_TRUE(adapter.requestModuleFinished(1));
    EXPECT_TRUE(adapter.requestReset(0xA001));
    EXPECT_TRUE(adapter.isNotAnyMoreRequestesPerformed());
    adapter.waitForNextMessage(0);
}

}  // namespace vuri_remote_operation_session_adapter_test
