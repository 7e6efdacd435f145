/*
 * Turns the listener's file outcome calls into plain records that a test can compare. Each
 * recording call builds an OutputReport, in most cases through the helper outcome(), and appends
 * it to the public vector reports, which a test reads directly. The other overrides have empty
 * bodies, so the calls they take leave no trace. Nothing here clears the vector and it has no
 * lock, so a test reads it once the reporting threads are done.
 */
#pragma once
// An output listener for the tests that records the outcome reports it gets
// (completed, rejected, error, waiting, in transfer, omitted) in the order
// they came.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/transfer/initiator/output/ZyrdiTransferOutputListener.h"

namespace transfertest {

// One recorded call. A field that the call does not supply keeps its default, so a 0 or an empty
// string may be a reported value or no value at all; look at call first to know which fields were
// filled.
struct OutputReport {
    std::string call;
    uint32_t sourceIndex = 0;
    uint32_t sequence = 0;
    std::string status;
    uint16_t reason = 0;
    std::string path;
    std::string normalizedPath;
    std::string specifier;
    std::string linkTarget;
    uint16_t mode = 0;
    // Raw digest bytes, not hex text, so it may hold zero bytes. Filled by completions only, as is
    // mode.
    std::string checksum;
    // Set by onFileOmitted only. One report stands for many files: 1200 omitted files make one
    // record with count 1200, not 1200 records.
    uint64_t count = 0;
};

class RecordingOutputListener : public _zyr::driver::transfer::initiator::ZyrdiTransferOutputListener {
public:
    std::vector<OutputReport> reports;

    void onNumberOfSourcesDetermined(uint32_t) override {}
    void onSourceDetermined(uint32_t, const std::string&, uint16_t, const std::string&) override {}
    void onDestinationDetermined(const std::string&, uint16_t, const std::string&) override {}
    void onParametersDetermined(const _zyr::driver::transfer::initiator::ZyrdtiProperties&) override {}
    void onFilesListed() override {}
    void onFinished(bool, uint16_t) override {}
    void onFileDeleting(uint32_t, uint32_t, const std::string&, const std::string&, const std::string&,
                        uint16_t) override {}
    void onFileAccepted(uint32_t, uint32_t, const std::string&, const std::string&, const std::string&, bool, bool,
                        bool, bool, bool, bool, int64_t, int64_t) override {}
    void onFileReadFinished(uint32_t, uint32_t, const std::string&, const std::string&, const std::string&, bool,
                            bool) override {}
    void onFileWriteStarted(uint32_t, uint32_t, const std::string&, const std::string&, const std::string&, int64_t,
                            int64_t, uint16_t, uint32_t, uint32_t, int64_t) override {}
    void onFileWritePerformed(uint32_t, uint32_t, const std::string&, const std::string&, const std::string&, int64_t,
                              int64_t, int64_t, int64_t) override {}
    void onFileWriteFinished(uint32_t, uint32_t, const std::string&, const std::string&, const std::string&, int64_t,
                             int64_t, int64_t) override {}
    void onFileCompleted(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                         const std::string& path, const std::string& normalizedPath, const std::string& specifier,
                         const std::string& linkTarget, bool, bool, int64_t, int64_t, int64_t, bool, bool, bool, bool,
                         uint16_t mode, uint32_t, uint32_t, int64_t, const uint8_t* checksum, uint16_t checksumLength,
                         const uint8_t*) override {
        OutputReport r =
            outcome("completed", sourceIndex, sequence, status, reason, path, normalizedPath, specifier, linkTarget);
        r.mode = mode;
        // The bytes are not zero-terminated, so the length goes along and a zero byte in the
        // middle does not cut the string short. A null pointer leaves checksum empty, whatever
        // checksumLength says. The copy lets the record outlive the caller's buffer.
        if (checksum != nullptr) r.checksum.assign(reinterpret_cast<const char*>(checksum), checksumLength);
        reports.push_back(r);
    }
    void onFileRejected(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                        const std::string& path, const std::string& normalizedPath, const std::string& specifier,
                        const std::string& linkTarget, bool, bool) override {
        reports.push_back(
            outcome("rejected", sourceIndex, sequence, status, reason, path, normalizedPath, specifier, linkTarget));
    }
    void onFileError(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                     const std::string& path, const std::string& normalizedPath, const std::string& specifier,
                     const std::string& linkTarget, bool, bool) override {
        reports.push_back(
            outcome("error", sourceIndex, sequence, status, reason, path, normalizedPath, specifier, linkTarget));
    }
    void onFileWaiting(uint32_t sourceIndex, uint32_t sequence, const std::string& status, const std::string& path,
                       const std::string& normalizedPath, const std::string& specifier, bool, bool) override {
        // The waiting and transfer calls carry neither a reason nor a link target, so 0 and an
        // empty string stand in. That 0 is no outcome code.
        reports.push_back(outcome("waiting", sourceIndex, sequence, status, 0, path, normalizedPath, specifier, ""));
    }
    void onFileTransfer(uint32_t sourceIndex, uint32_t sequence, const std::string& status, const std::string& path,
                        const std::string& normalizedPath, const std::string& specifier, bool, bool) override {
        reports.push_back(outcome("transfer", sourceIndex, sequence, status, 0, path, normalizedPath, specifier, ""));
    }
    void onFileOmitted(uint64_t count) override {
        // Bypasses outcome() because the call names no file. The sourceIndex of 0 in this record
        // therefore does not mean source 0.
        OutputReport r;
        r.call = "omitted";
        r.count = count;
        reports.push_back(r);
    }
    // An empty reports vector says nothing about sync outcomes, since these three calls are
    // dropped.
    void onSyncFileCompleted(uint32_t, const std::string&, uint16_t, const std::string&, const std::string&, bool,
                             uint32_t) override {}
    void onSyncFileRejected(uint32_t, const std::string&, uint16_t, const std::string&, const std::string&, bool,
                            uint32_t) override {}
    void onSyncFileError(uint32_t, const std::string&, uint16_t, const std::string&, const std::string&, bool,
                         uint32_t) override {}

private:
    // Fills the fields that the five file outcomes share and leaves mode, checksum and count at
    // their defaults. It returns the record without storing it, so that onFileCompleted can add
    // mode and checksum before the push.
    static OutputReport outcome(const char* call, uint32_t sourceIndex, uint32_t sequence, const std::string& status,
                                uint16_t reason, const std::string& path, const std::string& normalizedPath,
                                const std::string& specifier, const std::string& linkTarget) {
        OutputReport r;
        r.call = call;
        r.sourceIndex = sourceIndex;
        r.sequence = sequence;
        r.status = status;
        r.reason = reason;
        r.path = path;
        r.normalizedPath = normalizedPath;
        r.specifier = specifier;
        r.linkTarget = linkTarget;
        return r;
    }
};

}  // namespace transfertest
