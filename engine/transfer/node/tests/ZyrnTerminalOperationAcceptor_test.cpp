// The accepting terminal's maker of operations: each hosted type gets its
// accepting handler, and any other type a refusal that the peer's operation
// ends with instead of waiting for an answer.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/operations/logout/VuriLogoutSessionOperationHandler.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionOperationHandler.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/tests/ZyrpStubSessionHub.h"
#include "engine/transfer/node/ZyrnTerminalOperationAcceptor.h"
#include "engine/transfer/node/ZyrnTerminalUnhostedOperation.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"

namespace zyrn_terminal_operation_acceptor_test {

using _zyr::proto::ZyrpSessionOperationHandler;
using _zyr::proto::msg::ZyrpRequestMessage;
using _zyr::proto::msg::ZyrpResponseMessage;

// The same value goes to each acceptor and handler call in these tests that takes an operation.
constexpr int OPERATION = 2;

// Member order matters: acceptor is built from the addresses of session and hub, so both have to
// be declared before it, which also means that they are destroyed after it. The tests declare
// their Acceptor ahead of the handlers they take from it, so the handlers go first.
struct Acceptor {
    _zyr::proto::ZyrpSessionProperties session;
    zyrsesstest::StubSessionHub hub;
    _zyr::node::ZyrnTerminalOperationAcceptor acceptor{&session, &hub, nullptr, _zyr::node::ZyrnResponderProperties()};

    // The peer opens an operation of type with sequence; the handler the
    // acceptor made for it, once it has answered.
    std::unique_ptr<ZyrpSessionOperationHandler> open(uint8_t type, uint16_t sequence, ZyrpResponseMessage& response) {
        std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(false));
        request->setOperationIndicatorType(type);
        request->setOperationIndicatorSequence(sequence);
        // The steps follow the life of one request: onNotify makes the handler, onNotified marks
        // the request as dealt with, and only then is the acceptor asked whether it has something
        // to send.
        acceptor.onNotify(request.get(), OPERATION);
        acceptor.onNotified(request.get(), OPERATION);
        // The response is filled only if the acceptor asks for a message; otherwise the caller
        // gets it back as it was passed in.
        if (acceptor.isNextMessageRequired(OPERATION)) acceptor.onNextMessage(&response, OPERATION);
        // Taking the handler passes its ownership to the test, which deletes it through the
        // unique_ptr. The request is destroyed on return, so the handler is used after its request
        // has gone.
        return std::unique_ptr<ZyrpSessionOperationHandler>(acceptor.takeOperationHandler());
    }
};

TEST(ZyrnTerminalOperationAcceptor, EachHostedTypeGetsItsAcceptingHandler) {
    using _zyr::driver::renamelink::session::VuriRenameLinkSessionOperationHandler;
    struct Row {
        uint8_t type;
        // A type_info cannot be copied, so the row holds a reference. The objects typeid refers to
        // last until the program ends, which keeps the references valid.
        const std::type_info& handler;
    };
    // The types 0x05 and 0x0B expect the same handler class, so a class alone does not tell which
    // type was asked for.
    const Row rows[] = {
        {0x01, typeid(_zyr::driver::transfer::session::VuriTransferSessionOperationHandler)},
        {0x02, typeid(_zyr::driver::remove::session::VuriRemoveSessionOperationHandler)},
        {0x03, typeid(_zyr::driver::listraw::session::VuriListRawSessionOperationHandler)},
        {0x05, typeid(VuriRenameLinkSessionOperationHandler)},
        {0x06, typeid(_zyr::driver::mkd::session::VuriMakeDirectorySessionOperationHandler)},
        {0x0A, typeid(_zyr::driver::chattr::session::VuriChangeAttributeSessionOperationHandler)},
        {0x0B, typeid(VuriRenameLinkSessionOperationHandler)},
        {0x7F, typeid(_zyr::driver::logout::session::VuriLogoutSessionOperationHandler)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        Acceptor a;
        std::unique_ptr<ZyrpRequestMessage> request(ZyrpRequestMessage::createInstance(false));
        request->setOperationIndicatorType(row.type);
        request->setOperationIndicatorSequence(4);
        // Only onNotify is called here, without open(): the handler has to exist as soon as the
        // request has been seen, before onNotified and before an answer is written.
        a.acceptor.onNotify(request.get(), OPERATION);
        std::unique_ptr<ZyrpSessionOperationHandler> made(a.acceptor.takeOperationHandler());
        ASSERT_NE(made, nullptr);
        // Through a reference to a polymorphic class typeid gives the type of the object that was
        // made, not the declared base. Binding the reference first keeps the smart pointer's
        // operator call out of the typeid operand.
        const auto& madeObject = *made;
        EXPECT_EQ(typeid(madeObject), row.handler);
        // The handler carries the number from the request, 4, rather than one drawn on this side.
        EXPECT_EQ(made->getSequence(), 4);
    }
}

TEST(ZyrnTerminalOperationAcceptor, AnUnhostedTypeIsRefusedWithAProtocolError) {
    // Types no operation has.
    for (const uint8_t type : {0x04, 0x42}) {
        SCOPED_TRACE(type);
        Acceptor a;
        std::unique_ptr<ZyrpResponseMessage> response(ZyrpResponseMessage::createInstance(false));
        // The refusal is a handler too, not a null pointer, so the code that takes handlers from
        // the acceptor treats both outcomes alike. It keeps the peer's number, 9.
        std::unique_ptr<ZyrpSessionOperationHandler> refused = a.open(type, 9, *response);
        ASSERT_NE(refused, nullptr);
        const auto& refusedObject = *refused;
        EXPECT_EQ(typeid(refusedObject), typeid(_zyr::node::ZyrnTerminalUnhostedOperation));
        EXPECT_EQ(refused->getSequence(), 9);
        EXPECT_TRUE(response->hasAbort());
        EXPECT_EQ(response->getAbortReason(), 0xBFFF);
        // One answer carrying the abort is all there is: once it is written the refusing handler
        // asks for no further message.
        EXPECT_FALSE(refused->isNextMessageRequired(OPERATION));
        // Sent or not, the answer ends the operation without success.
        refused->onFailed(response.get(), OPERATION);
        // The reason can be read from the handler itself and equals the one in the response,
        // 0xBFFF, even though the sending was reported as failed.
        EXPECT_FALSE(refused->isEstablished());
        EXPECT_EQ(refused->getNegotiationFailureReason(), 0xBFFF);
        // The next REQUEST opens an operation again.
        std::unique_ptr<ZyrpResponseMessage> next(ZyrpResponseMessage::createInstance(false));
        // The same acceptor is used a second time, so taking the first handler must have left it
        // ready for another request. The handler made for sequence 10 is a temporary and is
        // deleted at the end of this statement.
        EXPECT_NE(a.open(0x42, 10, *next), nullptr);
    }
}

}  // namespace zyrn_terminal_operation_acceptor_test
