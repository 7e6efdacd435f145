/*
 * Turns the listener's callbacks into plain records that a test can compare after a transfer. The
 * callbacks about single files and omitted files each build one report and pass it to a shared add
 * step, which appends it under a lock, while the transfer-wide callbacks do nothing. Tests read
 * the list directly or reduce it to the call names when only the order matters.
 */
#pragma once
// A receiving-side output listener for the tests that records each file
// report it gets, in order, as its call name with the values the tests look
// at.

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/transfer/responder/output/ZyrdrTransferOutputListener.h"

namespace transfertest {

// The callbacks fill this by position in braces, so the order of the fields is part of the
// contract: swapping two of them would put values in the wrong place or stop the code compiling.
// Fields a callback leaves out keep their defaults, so a 0 or an empty string can also mean that
// the call carries no such value.
struct ResponderReport {
    std::string call{};
    uint32_t sequence = 0;
    std::string status{};
    uint16_t reason = 0;
    // Set by writeStarted and completed only; the modification time below is set by completed
    // only.
    uint16_t mode = 0;
    int64_t modificationTime = 0;
    bool itemChanges = false;  // any byte set
    uint64_t count = 0;        // omitted files, or bytes written
};

class ResponderOutputRecorder : public _zyr::driver::transfer::responder::ZyrdrTransferOutputListener {
public:
    std::vector<ResponderReport> reports;

    // The calls named, in order.
    std::vector<std::string> calls() const {
        // Reads the list without the lock, so call it only when no thread can still report.
        std::vector<std::string> names;
        for (const auto& r : reports) names.push_back(r.call);
        return names;
    }

    // These six leave no entry, so a test can't wait for them or find them in calls().
    void onNumberOfSourcesDetermined(uint32_t) override {}
    void onSourceDetermined(uint32_t, const std::string&, uint16_t, const std::string&) override {}
    void onDestinationDetermined(const std::string&, uint16_t, const std::string&) override {}
    void onParametersDetermined(const _zyr::driver::transfer::responder::ZyrdtrProperties&) override {}
    void onFilesListed() override {}
    void onFinished(bool, uint16_t) override {}
    void onFileDeleting(uint32_t, uint32_t sequence, const std::string&, const std::string&, const std::string&,
                        uint16_t reason) override {
        // The empty status only holds its place, so that reason lands in the fourth field.
        add({"deleting", sequence, "", reason});
    }
    void onFileAccepted(uint32_t, uint32_t sequence, const std::string&, const std::string&, const std::string&, bool,
                        bool, bool, bool, bool, bool, int64_t, int64_t) override {
        add({"accepted", sequence});
    }
    void onFileWriteStarted(uint32_t, uint32_t sequence, const std::string&, const std::string&, const std::string&,
                            int64_t, int64_t, uint16_t mode, uint32_t, uint32_t, int64_t) override {
        add({"writeStarted", sequence, "", 0, mode});
    }
    void onFileWritePerformed(uint32_t, uint32_t sequence, const std::string&, const std::string&, const std::string&,
                              int64_t, int64_t, int64_t step, int64_t) override {
        ResponderReport r{"written", sequence};
        // Holds the step of this one report, not a running total: steps of 4 and then 6 leave two
        // entries, with counts 4 and 6.
        r.count = static_cast<uint64_t>(step);
        add(r);
    }
    void onFileWriteFinished(uint32_t, uint32_t sequence, const std::string&, const std::string&, const std::string&,
                             bool, bool, int64_t, int64_t, int64_t) override {
        add({"writeFinished", sequence});
    }
    void onFileCompleted(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason, const std::string&,
                         const std::string&, const std::string&, const std::string&, bool, bool, int64_t, int64_t,
                         int64_t, bool, bool, bool, bool, uint16_t mode, uint32_t, uint32_t, int64_t modified,
                         const uint8_t*, uint16_t, const uint8_t* itemChanges) override {
        ResponderReport r{"completed", sequence, status, reason, mode, modified};
        // A null pointer ends the loop at once and leaves the flag false. Otherwise exactly 12
        // bytes are read, so the caller's array must hold at least that many. One non-zero byte is
        // enough: with only byte 3 set, the flag turns true there and stays so.
        for (int i = 0; itemChanges != nullptr && i < 12; ++i) r.itemChanges = r.itemChanges || itemChanges[i] != 0;
        add(r);
    }
    void onFileRejected(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason, const std::string&,
                        const std::string&, const std::string&, const std::string&, bool, bool) override {
        add({"rejected", sequence, status, reason});
    }
    void onFileError(uint32_t, uint32_t sequence, const std::string& status, uint16_t reason, const std::string&,
                     const std::string&, const std::string&, const std::string&, bool, bool) override {
        add({"error", sequence, status, reason});
    }
    void onFileWaiting(uint32_t, uint32_t sequence, const std::string& status, const std::string&, const std::string&,
                       const std::string&, bool, bool) override {
        add({"waiting", sequence, status});
    }
    void onFileTransfer(uint32_t, uint32_t sequence, const std::string& status, const std::string&, const std::string&,
                        const std::string&, bool, bool) override {
        add({"transfer", sequence, status});
    }
    void onConflictedFileDeletedOnSync(uint32_t, uint32_t sequence, const std::string&) override {
        add({"conflictedDeleted", sequence});
    }
    void onFileOmitted(uint64_t count) override {
        // Belongs to no single file, so sequence stays 0; three files omitted in one call make one
        // entry with count 3.
        ResponderReport r{"omitted"};
        r.count = count;
        add(r);
    }
    // A sync file's record keeps its path in status's place behind a
    // space, and the deleted flag as count.
    void onSyncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                             const std::string&, const std::string&, bool deleted) override {
        ResponderReport r{"syncCompleted", sequence, status + " " + path, reason};
        r.count = deleted ? 1 : 0;
        add(r);
    }
    void onSyncFileRejected(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                            const std::string&, const std::string&) override {
        // Joined as for a completed sync file, so status "X" and path "./a" give "X ./a"; count
        // stays 0, as there is no deleted flag here.
        add({"syncRejected", sequence, status + " " + path, reason});
    }
    void onSyncFileError(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                         const std::string&, const std::string&) override {
        add({"syncError", sequence, status + " " + path, reason});
    }

private:
    // The data chunk writer reports from its thread and from the one that
    // finishes the files it committed; the tests read once both are done.
    void add(const ResponderReport& report) {
        // Appending may move the whole vector, so two threads must not do it at once. Entries from
        // different threads stand in the order in which they got the lock.
        const std::lock_guard<std::mutex> guard(_lock);
        reports.push_back(report);
    }

    std::mutex _lock;
};

}  // namespace transfertest
