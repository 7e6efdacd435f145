/*
 * Pins the exact text the listener logs and the values a file event hands back. One table pairs
 * each listener call with the line it must produce, and a loop runs the pairs through a single
 * listener. The events are filled with setValues beforehand and shared between rows, so changing
 * one value can change the expected text of many lines. The second test needs neither listener nor
 * log: it reads file events back through their getters.
 */
#include "engine/transfer/responder/output/ZyrdtrEventListenerImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/transfer/responder/output/ZyrdtrEvent.h"
#include "engine/transfer/tests/TransferLogCapture.h"

using _zyr::driver::transfer::responder::ZyrdtrEvent;
using _zyr::driver::transfer::responder::ZyrdtrEventListenerImpl;
using _zyr::driver::transfer::responder::ZyrdtrFileEvent;
using _zyr::driver::transfer::responder::ZyrdtrSyncFileEvent;

namespace zyrdtr_event_listener_impl_test {

class ReceivingDefaultEventListener : public transfertest::TransferLogCapture {};

// Every operation writes its one line under the listener's tag; paths that
// came from the peer reach the log escaped, so a newline or a terminal
// escape in a name cannot forge a line or drive a terminal.
TEST_F(ReceivingDefaultEventListener, WritesOneDebugLinePerCall) {
    ZyrdtrEventListenerImpl listener;
    ZyrdtrEvent side;
    // Of the four calls that take this event, only on_failed prints the code, as A015; the other
    // three expect a line without it.
    side.setValues(0xA015);
    ZyrdtrFileEvent file;
    // The name holds a real newline (10, octal 012), expected in the log as \#012. The 7 shows in
    // each file row, 0xA014 only in the rejected and error rows, and the 4 only in the written
    // row.
    file.setValues(0, 7, false, false, false, false, false, false, "dir/a\nb", "src", "dst", 0xA014, 10, 4, 0);
    ZyrdtrSyncFileEvent kept;
    // The top bit is set so that the number has to be printed unsigned: 0x80000001 is 2147483649,
    // where a signed 32-bit print would give -2147483647. An octal escape ends after three digits,
    // so \033y is ESC followed by y.
    kept.setValues(0x80000001u, "./x\033y", false, 0);
    ZyrdtrSyncFileEvent deleted;
    // Unlike kept, this one has its flag set and a nonzero reason, so sync_file_on_completed is
    // checked with deleted=1 as well as deleted=0.
    deleted.setValues(0x80000002u, "old", true, 0xA001);

    using L = ZyrdtrEventListenerImpl;
    struct Case {
        // Takes the listener as a parameter but captures the events by reference, so the events
        // have to outlive the table.
        std::function<void(L&)> call;
        std::string line;
        // Handed to expectOneLine as it is; only the file_on_written row sets it.
        bool verbose;
    } cases[] = {
        {[&](L& l) { l.onBegin(side); }, "on_begin ...", false},
        {[&](L& l) { l.onListed(side); }, "on_listed ...", false},
        {[&](L& l) { l.onCompleted(side); }, "on_completed ...", false},
        {[&](L& l) { l.onFailed(side); }, "on_failed A015 ...", false},
        {[&](L& l) { l.fileOnWaiting(file); }, "file_on_waiting 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnPreConfirming(file); }, "file_on_pre_confirming 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnPreConfirmed(file); }, "file_on_pre_confirmed 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnConfirming(file); }, "file_on_confirming 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnAccepted(file); }, "file_on_accepted 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnTransfer(file); }, "file_on_transfer 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnWritten(file); }, "file_on_written 7, dir/a\\#012b, 4 ...", true},
        {[&](L& l) { l.fileOnFinReceived(file); }, "file_on_fin_received 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnWriteFinished(file); }, "file_on_write_finished 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnCompleted(file); }, "file_on_completed 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnRejected(file); }, "file_on_rejected 7, dir/a\\#012b, reason=A014 ...", false},
        {[&](L& l) { l.fileOnError(file); }, "file_on_error 7, dir/a\\#012b, reason=A014 ...", false},
        {[&](L& l) { l.syncFileOnWaiting(kept); }, "sync_file_on_waiting 2147483649, ./x\\#033y ...", false},
        {[&](L& l) { l.syncFileOnConfirming(kept); }, "sync_file_on_confirming 2147483649, ./x\\#033y ...", false},
        {[&](L& l) { l.syncFileOnAccepted(kept); }, "sync_file_on_accepted 2147483649, ./x\\#033y, reason=0000 ...",
         false},
        {[&](L& l) { l.syncFileOnSyncing(deleted); }, "sync_file_on_syncing 2147483650, old ...", false},
        {[&](L& l) { l.syncFileOnCompleted(kept); }, "sync_file_on_completed 2147483649, ./x\\#033y, deleted=0 ...",
         false},
        {[&](L& l) { l.syncFileOnCompleted(deleted); }, "sync_file_on_completed 2147483650, old, deleted=1 ...", false},
        {[&](L& l) { l.syncFileOnRejected(deleted); }, "sync_file_on_rejected 2147483650, old, reason=A001 ...", false},
        {[&](L& l) { l.syncFileOnError(deleted); }, "sync_file_on_error 2147483650, old, reason=A001 ...", false},
    };
    for (const Case& c : cases) {
        // The last argument is the listener's fully qualified class name, so moving or renaming
        // the class means changing this string too.
        expectOneLine([&] { c.call(listener); }, c.line, c.verbose,
                      "_zyr::driver::transfer::responder::ZyrdtrEventListenerImpl");
    }
}

// The written event carries the piece just written, not a running total,
// and the file event holds every path escaped for whoever shows it.
TEST(ZyrdtrFileEvent, CarriesThePieceAndEscapedPaths) {
    ZyrdtrFileEvent first;
    first.setValues(2, 9, false, false, true, false, false, false, "d/f", "\033]0;x\a", "d/f\r", 0, 10, 4, 3);
    ZyrdtrFileEvent second;
    // The pieces of 4 and 6 add up to the 10 given before them; a running total would make this
    // event report 10 instead of 6.
    second.setValues(2, 9, false, false, true, false, false, false, "d/f", "s", "d/f", 0, 10, 6, 3);
    EXPECT_EQ(first.getSizeWritten(), 4);
    EXPECT_EQ(second.getSizeWritten(), 6);
    // ESC is octal 033 and the bell is octal 007; the printable characters between them stay as
    // they are.
    EXPECT_EQ(first.getSourcePath(), "\\#033]0;x\\#007");
    EXPECT_EQ(first.getDestinationPath(), "d/f\\#015");
    // Checks the third of the six flags; its neighbours are all false, so a shifted argument would
    // show here.
    EXPECT_TRUE(first.getPerformAsLink());
    EXPECT_EQ(first.getResumePosition(), 3);
    EXPECT_EQ(first.getSourceIndex(), 2u);
}

}  // namespace zyrdtr_event_listener_impl_test
