/*
 * Turns each transfer event into a call of a matching output method inherited from the second
 * base, on the caller's thread and before the event returns. Nothing is stored, checked or
 * converted here; the class only chooses which arguments go on. The normalized path is dropped
 * from every event that carries one, and the source index and sequence go on only with the events
 * that report a status word. The source count goes nowhere.
 */
#pragma once
// The events both sides' default output listeners answer alike, passed to
// ZyrdtTransferOutput; Listener is the side's listener interface, which the
// side's listener completes with its own events.
#include <cstdint>
#include <string>

#include "engine/transfer/output/ZyrdtTransferOutput.h"

namespace _zyr::driver::transfer {

// Callers reach the object through the public Listener base, while the protected output base stays
// open to derived listeners only. The inherited constructors pass their arguments to the output
// alone, so Listener must be default-constructible. Each override compiles only while Listener has
// a virtual method with exactly these parameters.
template <class Listener>
class ZyrdtTransferOutputListenerImpl : public Listener, protected ZyrdtTransferOutput {
public:
    // Empty, but the event is pure virtual in the shared interface, so without a body here each
    // side's listener would have to supply one.
    void onNumberOfSourcesDetermined(uint32_t) override {}
    void onFilesListed() override { _filesListed(); }
    // The outcome and its reason stop here; a derived listener that needs them can override this
    // event.
    void onFinished(bool, uint16_t) override { _finished(); }
    void onFileDeleting(uint32_t, uint32_t, const std::string&, const std::string&, const std::string& specifier,
                        uint16_t reason) override {
        _fileDeleting(specifier, reason);
    }
    void onFileAccepted(uint32_t, uint32_t, const std::string&, const std::string&, const std::string&,
                        bool directoryEnter, bool directoryExit, bool asDirectory, bool asLink, bool asDevice,
                        bool asSpecial, int64_t size, int64_t resumePosition) override {
        // No name or index goes on, only flags and positions. The six flags are all bool and go by
        // position, so swapping two still compiles.
        _fileAccepted(directoryEnter, directoryExit, asDirectory, asLink, asDevice, asSpecial, size, resumePosition);
    }
    void onFileWriteStarted(uint32_t, uint32_t, const std::string&, const std::string&, const std::string& specifier,
                            int64_t size, int64_t resumePosition, uint16_t mode, uint32_t uid, uint32_t gid,
                            int64_t modificationTime) override {
        _fileWriteStarted(specifier, size, resumePosition, mode, uid, gid, modificationTime);
    }
    void onFileWritePerformed(uint32_t, uint32_t, const std::string&, const std::string&, const std::string& specifier,
                              int64_t size, int64_t resumePosition, int64_t stepBytes,
                              int64_t writtenPosition) override {
        _fileWritePerformed(specifier, size, resumePosition, stepBytes, writtenPosition);
    }
    void onFileCompleted(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                         const std::string& path, const std::string&, const std::string& specifier,
                         const std::string& linkTarget, bool directoryEnter, bool directoryExit, int64_t size,
                         int64_t resumePosition, int64_t writtenPosition, bool asDirectory, bool asLink, bool asDevice,
                         bool asSpecial, uint16_t mode, uint32_t uid, uint32_t gid, int64_t modificationTime,
                         const uint8_t* checksum, uint16_t checksumLength, const uint8_t* itemChanges) override {
        // The checksum and itemChanges pointers go on uncopied and untested, so _fileCompleted
        // must cope with a null itemChanges and with a null checksum of length 0.
        _fileCompleted(sourceIndex, sequence, status, reason, path, specifier, linkTarget, directoryEnter,
                       directoryExit, size, resumePosition, writtenPosition, asDirectory, asLink, asDevice, asSpecial,
                       mode, uid, gid, modificationTime, checksum, checksumLength, itemChanges);
    }
    void onFileRejected(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                        const std::string& path, const std::string&, const std::string& specifier,
                        const std::string& linkTarget, bool directoryEnter, bool directoryExit) override {
        _fileRejected(sourceIndex, sequence, status, reason, path, specifier, linkTarget, directoryEnter,
                      directoryExit);
    }
    void onFileError(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                     const std::string& path, const std::string&, const std::string& specifier, const std::string&,
                     bool directoryEnter, bool directoryExit) override {
        // Unlike a rejection, an error goes on without its link target.
        _fileError(sourceIndex, sequence, status, reason, path, specifier, directoryEnter, directoryExit);
    }
    void onFileWaiting(uint32_t sourceIndex, uint32_t sequence, const std::string& status, const std::string& path,
                       const std::string&, const std::string&, bool directoryEnter, bool directoryExit) override {
        // Here path goes on and the specifier is dropped, the reverse of the deleting and writing
        // events.
        _fileWaiting(sourceIndex, sequence, status, path, directoryEnter, directoryExit);
    }
    void onFileTransfer(uint32_t sourceIndex, uint32_t sequence, const std::string& status, const std::string& path,
                        const std::string&, const std::string&, bool directoryEnter, bool directoryExit) override {
        _fileInTransfer(sourceIndex, sequence, status, path, directoryEnter, directoryExit);
    }
    void onFileOmitted(uint64_t count) override { _fileOmitted(count); }

protected:
    using ZyrdtTransferOutput::ZyrdtTransferOutput;
};

}  // namespace _zyr::driver::transfer
