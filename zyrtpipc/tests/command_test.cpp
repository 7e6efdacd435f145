#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

#include "testsupport/ipc/IpcMessage.h"
#include "zyrtpipc/commands.h"
#include "zyrtpipc/errors.h"
#include "zyrtpipc/tests/IpcPair.h"

using zyrtpipctest::Bytes;
using zyrtpipctest::hex;
using zyrtpipctest::IpcPair;

namespace {

TEST(IpcCommand, WritesTheGoldenTerminalRequestAndResponse) {
    IpcPair pair;
    __ZYRTPIPC_CMD_REQ_TERM_IS_WORKING request;
    ZYRTPIPC_CmdReqTermIsWorkingConstruct(&request);
    request.head.req.seq = 7;
    request.head.term_id = 5;
    ASSERT_EQ(ZYRTPIPC_send_header_constructed(pair.filter, 1), 0);
    ASSERT_EQ(ZYRTPIPC_send_CmdReqTermIsWorking(pair.filter, &request), 0);
    ASSERT_EQ(ZYRTPIPC_send_footer_constructed(pair.filter), 0);
    EXPECT_EQ(pair.written(), hex("01 40, E3 80 00 00 05 01 E3 90, E2 80 07 00 E2 90, E2 80 05 00 E2 90, 01 50"));
    __ZYRTPIPC_CMD_RESP_TERM_IS_WORKING response;
    ZYRTPIPC_CmdRespTermIsWorkingConstruct(&response);
    response.head.resp.seq = request.head.req.seq;
    response.head.term_id = 5;
    ASSERT_EQ(ZYRTPIPC_send_header_constructed(pair.filter, 2), 0);
    ASSERT_EQ(ZYRTPIPC_send_CmdRespTermIsWorking(pair.filter, &response), 0);
    ASSERT_EQ(ZYRTPIPC_send_footer_constructed(pair.filter), 0);
    EXPECT_EQ(pair.written(), hex("02 40, E3 80 00 00 05 01 E3 90, E2 80 07 00 E2 90, E2 80 00 00 E2 90, "
                                  "E2 80 05 00 E2 90, E2 80 00 00 E2 90 E2 80 00 00 E2 90 E3 80 00 00 01 01 E3 90 "
                                  "E0 80 01 E0 90 E0 80 00 E0 90, 02 50"));
}

TEST(IpcCommand, AProcessRequestCarriesNoIds) {
    IpcPair pair;
    __ZYRTPIPC_CMD_REQ_PROC_END request;
    ZYRTPIPC_CmdReqProcEndConstruct(&request);
    request.head.req.seq = 0x0102;
    ASSERT_EQ(ZYRTPIPC_send_CmdReqProcEnd(pair.filter, &request), 0);
    EXPECT_EQ(pair.written(), hex("E3 80 00 00 02 03 E3 90 E2 80 02 01 E2 90"));
}

// With a head given the receive function reads only the family's ids and
// the fields; without one it reads the head too.
TEST(IpcCommand, AGivenHeadIsNotReadAgain) {
    IpcPair pair;
    pair.feed(hex("E2 80 05 00 E2 90 E0 90"));  // terminal id, then something else
    __ZYRTPIPC_CMD_REQ given{ZYRTPIPC_CMD_ID_TERM_CLOSE, 9};
    __ZYRTPIPC_CMD_REQ_TERM_CLOSE request;
    ZYRTPIPC_CmdReqTermCloseConstruct(&request);
    ASSERT_EQ(ZYRTPIPC_recv_CmdReqTermClose(pair.filter, &request, &given), 0);
    EXPECT_EQ(request.head.req.cmd_id, ZYRTPIPC_CMD_ID_TERM_CLOSE);
    EXPECT_EQ(request.head.req.seq, 9);
    EXPECT_EQ(request.head.term_id, 5);
}

// These receive functions refuse a null head and read nothing.
TEST(IpcCommand, SomeCreateReceiversNeedTheHead) {
    using Receive = std::function<int(ZYRTPIPC_FILTER*)>;
    const Receive refusing[] = {
        [](ZYRTPIPC_FILTER* f) {
            __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_REMOVE c{};
            return ZYRTPIPC_recv_CmdReqOperationCreateRemove(f, &c, nullptr);
        },
        [](ZYRTPIPC_FILTER* f) {
            __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_LISTRAW c{};
            return ZYRTPIPC_recv_CmdReqOperationCreateListRaw(f, &c, nullptr);
        },
        [](ZYRTPIPC_FILTER* f) {
            __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_MKD c{};
            return ZYRTPIPC_recv_CmdReqOperationCreateMkd(f, &c, nullptr);
        },
        [](ZYRTPIPC_FILTER* f) {
            __ZYRTPIPC_CMD_RESP_OPERATION_CREATE_MKD c{};
            return ZYRTPIPC_recv_CmdRespOperationCreateMkd(f, &c, nullptr);
        },
        [](ZYRTPIPC_FILTER* f) {
            __ZYRTPIPC_CMD_RESP_OPERATION_CREATE_LINK c{};
            return ZYRTPIPC_recv_CmdRespOperationCreateLink(f, &c, nullptr);
        },
        [](ZYRTPIPC_FILTER* f) {
            __ZYRTPIPC_CMD_RESP_OPERATION_CREATE_CHATTR c{};
            return ZYRTPIPC_recv_CmdRespOperationCreateChattr(f, &c, nullptr);
        },
        [](ZYRTPIPC_FILTER* f) {
            __ZYRTPIPC_CMD_RESP_OPERATION_CREATE_ROP c{};
            return ZYRTPIPC_recv_CmdRespOperationCreateRop(f, &c, nullptr);
        },
    };
    for (const Receive& receive : refusing) {
        IpcPair pair;
        pair.feed(hex("E3 80 00 04 01 02 E3 90"));
        errno = 0;
        EXPECT_EQ(receive(pair.filter), -1);
        EXPECT_EQ(errno, EINVAL);
        uint32_t next = 0;
        EXPECT_EQ(ZYRTPIPC_recv_uint32(pair.filter, 0, &next), 0);  // still unread
    }
}

// The rop request nests a whole transfer request, head included, without a
// constructed element of its own.
TEST(IpcCommand, TheRopNestsATransferRequest) {
    IpcPair pair;
    __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_ROP rop;
    ASSERT_EQ(ZYRTPIPC_CmdReqOperationCreateRopConstruct(&rop), 0);
    EXPECT_EQ(rop.head.operation.req.cmd_id, ZYRTPIPC_CMD_ID_OPERATION_CREATE_ROP);
    EXPECT_EQ(rop.transfer.head.operation.req.cmd_id, ZYRTPIPC_CMD_ID_OPERATION_CREATE_TRANSFER);
    rop.use_transfer.unset = 0;
    rop.use_transfer.value = 1;
    ASSERT_EQ(ZYRTPIPC_DataArgNormalSeqNTSAddValue(&rop.transfer.source_paths, "/a"), 0);
    ASSERT_EQ(ZYRTPIPC_DataArgNTSSetValue(&rop.transfer.destination_path, "/b"), 0);
    ASSERT_EQ(ZYRTPIPC_send_CmdReqOperationCreateRop(pair.filter, &rop), 0);
    pair.loop();
    __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_ROP got;
    ZYRTPIPC_CmdReqOperationCreateRopConstruct(&got);
    ASSERT_EQ(ZYRTPIPC_recv_CmdReqOperationCreateRop(pair.filter, &got, nullptr), 0);
    EXPECT_EQ(got.use_transfer.value, 1);
    EXPECT_EQ(got.transfer.head.operation.req.cmd_id, ZYRTPIPC_CMD_ID_OPERATION_CREATE_TRANSFER);
    ASSERT_EQ(got.transfer.source_paths.count, 1u);
    EXPECT_STREQ(got.transfer.source_paths.values[0], "/a");
    EXPECT_STREQ(got.transfer.destination_path.value, "/b");
    ZYRTPIPC_CmdReqOperationCreateRopDestruct(&got);
    ZYRTPIPC_CmdReqOperationCreateRopDestruct(&rop);
}

// Every structure of the library, freshly made, is read back by the
// receiver its command id selects and written again byte for byte (after
// the first reading, which turns an absent text into the empty text and
// gives an empty normal sequence its 256 slots).
TEST(IpcCommand, EveryCommandReadsBackWhatItWrote) {
    for (const zyrtest::IpcCommandInfo& info : zyrtest::ipcCommands()) {
        SCOPED_TRACE(info.stem);
        EXPECT_EQ(info.cmdId & 0xFF, 0u);
        IpcPair pair;
        zyrtest::IpcMessage sent(info);
        ASSERT_EQ(sent.send(pair.filter), 0);
        Bytes wire = pair.written();
        for (int round = 0; round < 2; ++round) {
            pair.feed(wire);
            zyrtest::IpcMessage got;
            ASSERT_EQ(got.receive(pair.filter), 0);
            ASSERT_EQ(got.info(), &info);
            ASSERT_EQ(got.send(pair.filter), 0);
            const Bytes again = pair.written();
            if (round == 1) {
                EXPECT_EQ(again, wire);
            }
            wire = again;
        }
    }
}

TEST(IpcCommand, AnAnswerMatchesItsQuestionByIdAndSequence) {
    const __ZYRTPIPC_CMD_REQ question{ZYRTPIPC_CMD_ID_TERM_CONFIRM_PASSPHRASE, 41};
    const __ZYRTPIPC_CMD_RESP answer{ZYRTPIPC_CMD_ID_TERM_CONFIRM_PASSPHRASE, 41, 0};
    const __ZYRTPIPC_CMD_RESP late{ZYRTPIPC_CMD_ID_TERM_CONFIRM_USER, 41, 0};
    const __ZYRTPIPC_CMD_RESP stale{ZYRTPIPC_CMD_ID_TERM_CONFIRM_PASSPHRASE, 40, 0};
    EXPECT_TRUE(ZYRTPIPC_IsCmdRespOf(&question, &answer));
    EXPECT_FALSE(ZYRTPIPC_IsCmdRespOf(&question, &late));
    EXPECT_FALSE(ZYRTPIPC_IsCmdRespOf(&question, &stale));
}

TEST(IpcCommand, AnUnknownCommandOrADataElementIsRefused) {
    const char* cases[] = {
        "01 40 E3 80 00 00 06 01 E3 90 E2 80 01 00 E2 90",                    // terminal group 6
        "02 40 E3 80 00 00 01 04 E3 90 E2 80 01 00 E2 90 E2 80 00 00 E2 90",  // response, no such command
        "03 40 E2 80 00 00 E2 90",                                            // a data notification
    };
    for (const char* c : cases) {
        SCOPED_TRACE(c);
        IpcPair pair;
        pair.feed(hex(c));
        zyrtest::IpcMessage got;
        errno = 0;
        EXPECT_EQ(got.receive(pair.filter), -1);
        EXPECT_EQ(errno, ZYRTPIPC_ERROR_INVALID_DATA);
    }
}

}  // namespace

namespace {

// Each write is one packet on a packet socket: a data argument, and a whole
// command, leave in one write.
TEST(IpcCommand, ACommandLeavesInOneWrite) {
    int fds[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, fds), 0);
    ZYRTPIPC_FILTER* filter = ZYRTPIPC_CreateFilter(0, fds[0], fds[0]);
    __ZYRTPIPC_CMD_REQ_OPERATION_CREATE_TRANSFER transfer;
    ZYRTPIPC_CmdReqOperationCreateTransferConstruct(&transfer);
    ZYRTPIPC_DataArgUint32 number;
    ZYRTPIPC_DataArgUint32Construct(&number);
    ASSERT_EQ(ZYRTPIPC_send_CmdReqOperationCreateTransfer(filter, &transfer), 0);
    ASSERT_EQ(ZYRTPIPC_send_DataArgUint32(filter, &number), 0);
    IpcPair files;  // the same bytes, however many writes they took
    ASSERT_EQ(ZYRTPIPC_send_CmdReqOperationCreateTransfer(files.filter, &transfer), 0);
    const size_t commandSize = files.written().size();
    ASSERT_EQ(ZYRTPIPC_send_DataArgUint32(files.filter, &number), 0);
    const size_t argumentSize = files.written().size();
    std::vector<uint8_t> packet(65536);
    EXPECT_EQ(::recv(fds[1], packet.data(), packet.size(), MSG_DONTWAIT), static_cast<ssize_t>(commandSize));
    EXPECT_EQ(::recv(fds[1], packet.data(), packet.size(), MSG_DONTWAIT), static_cast<ssize_t>(argumentSize));
    ZYRTPIPC_CmdReqOperationCreateTransferDestruct(&transfer);
    ZYRTPIPC_ReleaseFilter(filter);
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
