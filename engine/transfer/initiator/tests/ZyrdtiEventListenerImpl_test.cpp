/*
 * Calls each callback of the default event listener once and compares the debug line it writes
 * with the expected text. Three prepared events feed a table of cases: one for the whole transfer,
 * one for a file and one for a synchronised file. A loop then runs every row against the same
 * listener through the log capture fixture. Paths with control characters show that a name cannot
 * break a log line in two.
 */
#include "engine/transfer/initiator/output/ZyrdtiEventListenerImpl.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/transfer/initiator/output/ZyrdtiEvent.h"
#include "engine/transfer/tests/TransferLogCapture.h"

using _zyr::driver::transfer::initiator::ZyrdtiEvent;
using _zyr::driver::transfer::initiator::ZyrdtiEventListenerImpl;
using _zyr::driver::transfer::initiator::ZyrdtiFileEvent;
using _zyr::driver::transfer::initiator::ZyrdtiSyncFileEvent;

namespace zyrdti_event_listener_impl_test {

// Adds nothing to the capture fixture; it only gives the tests a suite name of their own.
class DefaultEventListener : public transfertest::TransferLogCapture {};

TEST_F(DefaultEventListener, WritesOneDebugLinePerCall) {
    ZyrdtiEventListenerImpl listener;
    ZyrdtiEvent side;
    // All four transfer callbacks get this reason, but only the on_failed line prints it, as A001:
    // upper-case hex without a prefix.
    side.setValues(0xA001);
    ZyrdtiFileEvent file;
    // The newline in the path (decimal 10, octal 012) is expected as a backslash, a hash and 012.
    // The value 1234 appears only in the read and written lines, the reason 2C0A only in the
    // rejected and error lines.
    file.setValues(0, 7, false, false, false, false, false, false, "dir/a\nb", "", "", 0x2C0A, 10, 1234, 0);
    ZyrdtiSyncFileEvent sync;
    // The escape character, octal 033, is written out in the same way. Here the completed line
    // prints the reason too, unlike the completed line of a file.
    sync.setValues(9, "./x\033y", 0x2FFF);

    using L = ZyrdtiEventListenerImpl;
    struct Case {
        std::function<void(L&)> call;
        std::string line;
        // True for fileOnRead alone, the one callback whose line is expected as verbose output.
        bool verbose;
    } cases[] = {
        {[&](L& l) { l.onBegin(side); }, "on_begin ...", false},
        {[&](L& l) { l.onListed(side); }, "on_listed ...", false},
        {[&](L& l) { l.onCompleted(side); }, "on_completed ...", false},
        {[&](L& l) { l.onFailed(side); }, "on_failed A001 ...", false},
        {[&](L& l) { l.fileOnWaiting(file); }, "file_on_waiting 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnPreConfirming(file); }, "file_on_pre_confirming 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnPreConfirmed(file); }, "file_on_pre_confirmed 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnConfirming(file); }, "file_on_confirming 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnAccepted(file); }, "file_on_accepted 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnTransfer(file); }, "file_on_transfer 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnRead(file); }, "file_on_read 7, dir/a\\#012b, 1234 ...", true},
        {[&](L& l) { l.fileOnReadFinished(file); }, "file_on_read_finished 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnSupplyFinished(file); }, "file_on_supply_finished 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnWStartReceived(file); }, "file_on_write_start_received 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnWrittenReceived(file); }, "file_on_written_received 7, dir/a\\#012b, 1234 ...", false},
        {[&](L& l) { l.fileOnWFinReceived(file); }, "file_on_write_fin_received 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnCompleted(file); }, "file_on_completed 7, dir/a\\#012b ...", false},
        {[&](L& l) { l.fileOnRejected(file); }, "file_on_rejected 7, dir/a\\#012b, reason=2C0A ...", false},
        {[&](L& l) { l.fileOnError(file); }, "file_on_error 7, dir/a\\#012b, reason=2C0A ...", false},
        {[&](L& l) { l.syncFileOnWaiting(sync); }, "sync_file_on_waiting 9, ./x\\#033y ...", false},
        {[&](L& l) { l.syncFileOnConfirming(sync); }, "sync_file_on_confirming 9, ./x\\#033y ...", false},
        {[&](L& l) { l.syncFileOnConfirmed(sync); }, "sync_file_on_confirmed 9, ./x\\#033y ...", false},
        {[&](L& l) { l.syncFileOnSyncing(sync); }, "sync_file_on_syncing 9, ./x\\#033y ...", false},
        {[&](L& l) { l.syncFileOnCompleted(sync); }, "sync_file_on_completed 9, ./x\\#033y, reason=2FFF ...", false},
        {[&](L& l) { l.syncFileOnRejected(sync); }, "sync_file_on_rejcected 9, ./x\\#033y, reason=2FFF ...", false},
        {[&](L& l) { l.syncFileOnError(sync); }, "sync_file_on_error 9, ./x\\#033y, reason=2FFF ...", false},
    };
    for (const Case& c : cases) {
        // The listener outlives the loop, so capturing by reference is enough; the last argument
        // is the qualified class name expected with the line.
        expectOneLine([&] { c.call(listener); }, c.line, c.verbose,
                      "_zyr::driver::transfer::initiator::ZyrdtiEventListenerImpl");
    }
}

}  // namespace zyrdti_event_listener_impl_test
