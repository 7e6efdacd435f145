// The transfer's progress and recording, and the listing's and working
// directory's output, as the client reads them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>

#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationContext.h"
#include "_zyr/_pi/terminal/tests/ProxyChannel.h"
#include "testsupport/TempDir.h"

namespace _zyr::_pi::terminal {
namespace zyr_terminal_proxy_operation_forwarding_test {

using zyrtptest::DataArg;
using zyrtptest::readData;

// The recording test spells both ids out in its expected file name, ".3.5.out", so a change to
// either has to be made there too.
constexpr uint16_t TERM = 3;
constexpr uint16_t OP = 5;

// File events as the tools API hands them over.
template <class Event>
struct FileEventOf : Event {
    // The three paths differ, so a test can tell which one a listener forwards: for "/f" they are
    // "/f", "src:/f" and "dst:/f". The types used below are 1 for a file, 2 for entering a
    // directory and 3 for leaving one; referent 2 stands for a directory. Note that setValues
    // takes the reason before the sizes, unlike this parameter list.
    FileEventOf(uint8_t operationType, const std::string& path, int64_t size, int64_t amount = 0, int64_t resume = 0,
                uint16_t reason = 0, uint32_t index = 0, uint8_t referent = 1) {
        const std::string source = "src:" + path;
        const std::string destination = "dst:" + path;
        this->setValues(
            {index, 1, operationType, false, referent, path, source, destination, reason, size, amount, resume});
    }
};
using UploadFile = FileEventOf<zyr::evt::transfer::ZyrTransferInitiatorFileEvent>;
using DownloadFile = FileEventOf<zyr::evt::transfer::ZyrTransferResponderFileEvent>;
struct TransferEvent : zyr::evt::transfer::ZyrTransferEvent {};

// One notification with every value, whatever its code.
struct Progress {
    uint32_t code = 0;
    std::vector<DataArg> values;
};

// The code arrives first and alone decides how many values follow. A wrong count here would leave
// a value unread, and the next call would take it for a code.
Progress readProgress(ZYRTPIPC_FILTER* client) {
    Progress out;
    DataArg code = readData(client);
    EXPECT_EQ(code.term, TERM);
    EXPECT_EQ(code.op, OP);
    out.code = static_cast<uint32_t>(code.number);
    // One table serves both directions: 0x15800000 from a receiving side becomes 0x14800000 and is
    // read the same way.
    const uint32_t sendingSide = out.code & ~0x01000000u;  // the receiving side adds 0x01000000
    size_t values = 0;
    // The low half can carry a reason, so it is masked off before the choice: 0x0402A001 is read
    // as 0x04020000 with two values.
    switch (sendingSide & 0xFFFF0000u) {
        case 0x14800000:  // accepted files: three numbers, then as many paths as the third says
            for (int i = 0; i < 3; ++i) out.values.push_back(readData(client));
            values = static_cast<size_t>(out.values[2].number);
            break;
        case 0x14400000:
        case 0x14080000:
        case 0x04800000:
        case 0x04020000:
            values = 2;
            break;
        case 0x14040000:
        case 0x04200000:
        case 0x04400000:
            values = 1;
            break;
        case 0x04080000:
        case 0x04040000:
            break;
        default:
            // The failure recorded here also ends the loop in readUntil, which would otherwise go
            // on reading with the values out of step.
            ADD_FAILURE() << "unexpected code " << std::hex << out.code;
    }
    for (size_t i = 0; i < values; ++i) out.values.push_back(readData(client));
    return out;
}

// The declaration order matters. The sender is built on the channel's engine and the stream holds
// the sender's plain pointer, so the stream has to be destroyed first and the channel after both,
// which is the reverse of the order below.
struct ForwardingFixture : ::testing::Test {
    zyrtptest::ProxyChannel channel;
    zyrtest::TempDir base;
    std::unique_ptr<ZyrTerminalProxySender> sender{ZyrTerminalProxySender::createInstace(channel.engine)};
    std::unique_ptr<ZyrTerminalProxyOperationContext> stream{
        ZyrTerminalProxyOperationContext::createInstance(OP, TERM, nullptr, sender.get(), base.path())};

    void SetUp() override { ASSERT_EQ(sender->start(), 0); }
    void TearDown() override {
        sender->stop();
        sender->join();
    }
    // Every notification up to and with the one of the code.
    std::vector<Progress> readUntil(uint32_t code) {
        std::vector<Progress> all;
        do {
            all.push_back(readProgress(channel.client));
        } while (all.back().code != code && !::testing::Test::HasFailure());
        return all;
    }
};

// Two files count: "/a" with 100 bytes and "/b" with 50, of which 20 are already there. That makes
// a size of 150 and 100 + 30 = 130 bytes to transfer. Leaving "/d" gives the one exit, and the
// whole directory "/e" the one other.
TEST_F(ForwardingFixture, AcceptedFilesAreCountedOnceAndListedTotalsAddUp) {
    ZyrTerminalProxyOperationTransferInitiatorEventListener listener;
    listener.init(TERM, OP, sender.get(), stream.get());
    TransferEvent transfer;
    listener.fileAccepted(UploadFile(1, "/a", 100));
    listener.fileAccepted(UploadFile(1, "/b", 50, 0, 20));         // resumed at 20
    listener.fileAccepted(UploadFile(1, "/c", 10, 0, 30));         // resume past its end: neither counted nor listed
    listener.fileAccepted(UploadFile(2, "/d", 0));                 // entering a directory never counts
    listener.fileAccepted(UploadFile(3, "/d", 0));                 // leaving one counts as an exit
    listener.fileAccepted(UploadFile(1, "/e", 0, 0, 0, 0, 0, 2));  // a directory accepted whole
    listener.transferListed(transfer);
    listener.transferListed(transfer);  // a second listing finds the batches empty
    listener.transferCompleted(transfer);

    std::vector<std::string> paths;
    uint64_t count = 0, size = 0, toTransfer = 0, exits = 0, others = 0;
    std::vector<Progress> all = readUntil(0x04080000);
    int listed = 0;
    // The sums hold however the files are split into batches, so the test does not depend on
    // timing. The listed totals are compared each time instead, because they are running totals
    // and the second listing repeats them.
    for (const Progress& p : all) {
        if (p.code == 0x14800000) {
            size += p.values[0].number;
            toTransfer += p.values[1].number;
            count += p.values[2].number;
            for (size_t i = 3; i < p.values.size(); ++i) paths.push_back(p.values[i].text);
        } else if (p.code == 0x14400000) {
            exits += p.values[0].number;
            others += p.values[1].number;
        } else if (p.code == 0x14080000) {
            ++listed;
            EXPECT_EQ(p.values[0].number, 150u);
            EXPECT_EQ(p.values[1].number, 130u);
        }
    }
    EXPECT_EQ(listed, 2);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(size, 150u);
    EXPECT_EQ(toTransfer, 130u);
    EXPECT_EQ(paths, (std::vector<std::string>{"/a", "/b"}));
    EXPECT_EQ(exits, 1u);
    EXPECT_EQ(others, 1u);
    // Nothing between the second listing and the end.
    ASSERT_GE(all.size(), 2u);
    // A batch sent again by the second listing, or held back until the end, would stand in this
    // place.
    EXPECT_EQ(all[all.size() - 2].code, 0x14080000u);
}

// The events carry running counts, while the client is sent increments that it has to add up.
// Counts of 1000, 2000 and 3000 must therefore sum to 3000, and the later 2500 must neither add to
// that nor take from it.
TEST_F(ForwardingFixture, ASendingSidesBytesAddUpBeforeEachFileEnds) {
    ZyrTerminalProxyOperationTransferInitiatorEventListener listener;
    listener.init(TERM, OP, sender.get(), stream.get());
    listener.fileWriteStarted(UploadFile(1, "/big", 3000));
    for (int i = 0; i < 3; ++i) {
        listener.fileWritten(UploadFile(1, "/big", 3000, 1000 * (i + 1)));         // the bytes so far
        // The pause comes after the second write, so the third falls into a later window and the
        // bytes need not all travel in one notification.
        std::this_thread::sleep_for(std::chrono::milliseconds(i == 1 ? 150 : 0));  // one window passes
    }
    listener.fileWritten(UploadFile(1, "/big", 3000, 2500));  // a count going back is ignored
    listener.fileWriteFinished(UploadFile(1, "/big", 3000));
    listener.fileRejected(UploadFile(1, "/bad", 1, 0, 0, 0xA001, 4));
    listener.transferFailed(TransferEvent());

    std::vector<Progress> all = readUntil(0x04040000);
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0].code, 0x04800000u);
    EXPECT_EQ(all[0].values[0].text, "/big");
    EXPECT_EQ(all[0].values[1].number, 3000u);
    uint64_t bytes = 0;
    size_t finished = 0;
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].code == 0x04200000) bytes += all[i].values[0].number;
        if (all[i].code == 0x04400000) {
            finished = i;
            EXPECT_EQ(bytes, 3000u) << "every byte before the file's end";
            EXPECT_EQ(all[i].values[0].text, "/big");
        }
    }
    // Index 0 is the file's start, so a zero here means that no end was found. The next index is
    // valid because the last entry read is the transfer's failure.
    ASSERT_GT(finished, 0u);
    // The rejection's reason 0xA001 travels in the low half of the code, added to 0x04020000; the
    // values are the source index and the path.
    EXPECT_EQ(all[finished + 1].code, 0x0402A001u);
    EXPECT_EQ(all[finished + 1].values[0].number, 4u);
    EXPECT_EQ(all[finished + 1].values[1].text, "/bad");
}

// No listing event comes here, so the accepted batch is still waiting when the transfer completes
// and has to be sent by then. The counts 300 and 700 go out as increments that sum to 700. Unlike
// the sending side, which names the event's own path, this side names the source path.
TEST_F(ForwardingFixture, AReceivingSidesLastBytesAreSentBeforeItsEnd) {
    ZyrTerminalProxyOperationTransferResponderEventListener listener;
    listener.init(TERM, OP, sender.get(), stream.get());
    listener.fileAccepted(DownloadFile(1, "/f", 700));
    listener.fileWriteStarted(DownloadFile(1, "/f", 700));
    listener.fileWritten(DownloadFile(1, "/f", 700, 300));
    listener.fileWritten(DownloadFile(1, "/f", 700, 700));
    listener.fileWriteFinished(DownloadFile(1, "/f", 700));
    listener.transferCompleted(TransferEvent());

    uint64_t bytes = 0;
    std::vector<Progress> all = readUntil(0x05080000);
    bool accepted = false;
    for (const Progress& p : all) {
        if (p.code == 0x05200000) bytes += p.values[0].number;
        if (p.code == 0x05400000) {
            EXPECT_EQ(p.values[0].text, "src:/f");  // the source path
        }
        if (p.code == 0x15800000) {
            accepted = true;
            EXPECT_EQ(p.values[3].text, "src:/f");
        }
    }
    EXPECT_TRUE(accepted) << "the batch not yet sent goes before the end";
    EXPECT_EQ(bytes, 700u);
}

TEST_F(ForwardingFixture, ARefusedNotificationLeavesNoLockHeldAndThrowsNothing) {
    ZyrTerminalProxyOperationTransferInitiatorEventListener listener;
    listener.init(TERM, OP, sender.get(), stream.get());
    channel.closeClient();
    // A closed client is noticed by a failing write, and not at once, so each pass sends another
    // notification and waits a little. The loop gives up after 50 passes, and the assertion after
    // it tells the two outcomes apart.
    for (int i = 0; i < 50 && !sender->isDisabled(); ++i) {
        listener.fileWriteStarted(UploadFile(1, "/x", 1));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(sender->isDisabled());
    listener.fileWriteFinished(UploadFile(1, "/x", 1));
    listener.transferCompleted(TransferEvent());
    // The stream's lock is free again.
    stream->startDataSequence();
    // A listener call that had kept the sequence open after its refused notification would show
    // here, since this pair needs the stream for itself.
    stream->endDataSequence();
}

TEST_F(ForwardingFixture, TheRecordingFileHoldsOneRecordALineAndReplacesAnEarlierOne) {
    const std::string path = base.file("transfer." + std::to_string(::getpid()) + ".3.5.out");
    const std::string victim = base.write("victim", "keep");
    // If the link were followed, the records would land in the victim; its unchanged "keep" below
    // shows that the link itself was replaced.
    ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);  // an earlier name, here a link
    {
        // The block ends the first listener before the second one opens a recording under the same
        // name.
        ZyrTerminalProxyOperationTransferInitiatorOutputListener listener;
        listener.init(TERM, OP, sender.get(), stream.get(), base.path());
        EXPECT_EQ(listener.getRecordingPath(), path);
        listener.onNumberOfSourcesDetermined(1);
        listener.onSourceDetermined(0, "", 0, "/local/a");
        listener.onDestinationDetermined("server", 4430, "/remote");
        listener.onFileTransferPerformed(0, 1, "OK", 0, "/local/a");
        listener.onFileTransferCanceled(0, 2, "SW", "/local/b");
        listener.onFileTransferFailed(0, 3, "NG", 0xA003, std::string(3000, 'p'));
    }
    Progress notice = readProgress(channel.client);
    EXPECT_EQ(notice.code, 0x14040000u);
    EXPECT_EQ(notice.values[0].text, path);
    EXPECT_EQ(zyrtest::readFile(victim), "keep");
    struct stat st {};
    // lstat looks at the name itself, so a link left in place would not pass for a regular file.
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // 0137 holds the permission bits that 0640 leaves out. The process's umask may clear more of
    // them, so the test sets an upper limit and not an exact mode.
    EXPECT_EQ(st.st_mode & 0137, 0u) << "at most 0640";
    std::string records = zyrtest::readFile(path);
    // An empty host leaves the path alone, otherwise host and port precede it. A cancellation has
    // no reason and shows four dashes in its place, which keeps the columns aligned.
    EXPECT_EQ(records.substr(0, records.find("NG")),
              "SRC /local/a\nDST server:4430:/remote\nOK 0000 FT 00000001 /local/a\nSW ---- FT 00000002 /local/b\n");
    EXPECT_EQ(records.substr(records.find("NG")), "NG A003 FT 00000003 " + std::string(3000, 'p') + "\n")
        << "a long record is written whole, with its line break";

    // The same terminal and operation ids give the same file name, so this listener starts the
    // file afresh and none of the upload's records may remain.
    ZyrTerminalProxyOperationTransferResponderOutputListener download;
    download.init(TERM, OP, sender.get(), stream.get(), base.path());
    download.onNumberOfSourcesDetermined(2);
    download.onSourceDetermined(1, "server", 4430, "/remote/b");
    download.onDestinationDetermined("", 0, "/local");
    download.onFileTransferPerformed(1, 7, "OK", 0, "/local/b");
    // With two sources the index becomes part of the records, as "SRC1", both in the source line
    // and before each path; the single source above had none.
    EXPECT_EQ(zyrtest::readFile(path), "SRC1 server:4430:/remote/b\nDST /local\nOK 0000 FT 00000007 SRC1 /local/b\n");
}

TEST_F(ForwardingFixture, ListingLinesAndTheWorkingDirectory) {
    ZyrTerminalProxyOperationListRawOutputListener listing;
    listing.init(TERM, OP, sender.get(), stream.get());
    ZyrTerminalProxyOperationPrintWorkingDirectoryOutputListener pwd;
    pwd.init(TERM, OP, sender.get(), stream.get());
    listing.onStarted();
    listing.onFileDetermined(0, "server", 4430, "/dir");
    listing.onLineTextNotified("total 0", true);
    // The flag says whether the line was complete: true adds the line break to the text sent,
    // false sends "partial" as it is.
    listing.onLineTextNotified("partial", false);
    listing.onEndOfLines();
    listing.onExitNotified(2);
    listing.onExitNotified();
    pwd.onWorkingDirectoryNotified("/");

    EXPECT_EQ(zyrtptest::readNotification(channel.client, 0).code, 0x01800000u);
    zyrtptest::Notification file = zyrtptest::readNotification(channel.client, 4);
    EXPECT_EQ(file.code, 0x01400000u);
    EXPECT_EQ(file.values[1].text, "server");
    EXPECT_EQ(file.values[2].number, 4430u);
    EXPECT_EQ(file.values[3].text, "/dir");
    EXPECT_EQ(zyrtptest::readNotification(channel.client, 1).values[0].text, "total 0\n");
    EXPECT_EQ(zyrtptest::readNotification(channel.client, 1).values[0].text, "partial");
    EXPECT_EQ(zyrtptest::readNotification(channel.client, 0).code, 0x01200000u);
    // An exit code travels in the low bits, so 2 gives 0x01100002. An exit without a code has a
    // notification of its own, 0x01080000.
    EXPECT_EQ(zyrtptest::readNotification(channel.client, 0).code, 0x01100002u);
    EXPECT_EQ(zyrtptest::readNotification(channel.client, 0).code, 0x01080000u);
    zyrtptest::Notification dir = zyrtptest::readNotification(channel.client, 1);
    EXPECT_EQ(dir.code, 0x02000000u);
    EXPECT_EQ(dir.values[0].text, "/");
}

TEST_F(ForwardingFixture, AListingWhoseClientHasGoneEndsQuietly) {
    ZyrTerminalProxyOperationListRawOutputListener listing;
    listing.init(TERM, OP, sender.get(), stream.get());
    channel.closeClient();
    for (int i = 0; i < 50 && !sender->isDisabled(); ++i) {
        // The client may vanish at any pass, so the call must stay quiet both while the loss is
        // still unnoticed and after the sender is disabled.
        EXPECT_NO_THROW(listing.onLineTextNotified("line", true));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(sender->isDisabled());
    EXPECT_NO_THROW(listing.onLineTextNotified("line", true));
    EXPECT_NO_THROW(listing.onExitNotified());
    stream->startDataSequence();
    stream->endDataSequence();
}

}  // namespace zyr_terminal_proxy_operation_forwarding_test
}  // namespace _zyr::_pi::terminal
