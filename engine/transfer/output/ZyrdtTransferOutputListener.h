#pragma once

#include <cstdint>
#include <string>

namespace _zyr::driver::transfer {

// What both sides report alike to their output (result records, server log
// lines, rsync-style messages and progress); each side's listener interface
// adds its own events. File events carry the source index and the file's
// sequence, then, where the event has an outcome, the status word ("OK",
// "NG", "SW" or "ST") and the reason, then the path, the normalized path,
// the specifier (the name relative to the transfer) and, where present, the
// link target. Sizes and positions are bytes; the modification time is in
// seconds; item changes are twelve bytes. Every call returns normally.
class ZyrdtTransferOutputListener {
public:
    virtual ~ZyrdtTransferOutputListener() = default;

    virtual void onNumberOfSourcesDetermined(uint32_t count) = 0;
    virtual void onFilesListed() = 0;
    virtual void onFinished(bool success, uint16_t reason) = 0;

    virtual void onFileDeleting(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                                const std::string& normalizedPath, const std::string& specifier, uint16_t reason) = 0;
    virtual void onFileAccepted(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                                const std::string& normalizedPath, const std::string& specifier, bool directoryEnter,
                                bool directoryExit, bool asDirectory, bool asLink, bool asDevice, bool asSpecial,
                                int64_t size, int64_t resumePosition) = 0;
    // mode, uid, gid and modificationTime are 0 when the file was not
    // described.
    virtual void onFileWriteStarted(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                                    const std::string& normalizedPath, const std::string& specifier, int64_t size,
                                    int64_t resumePosition, uint16_t mode, uint32_t uid, uint32_t gid,
                                    int64_t modificationTime) = 0;
    virtual void onFileWritePerformed(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                                      const std::string& normalizedPath, const std::string& specifier, int64_t size,
                                      int64_t resumePosition, int64_t stepBytes, int64_t writtenPosition) = 0;
    // checksum may be null with checksumLength 0; itemChanges is null when
    // there is no record of the file's changes.
    virtual void onFileCompleted(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                                 const std::string& path, const std::string& normalizedPath,
                                 const std::string& specifier, const std::string& linkTarget, bool directoryEnter,
                                 bool directoryExit, int64_t size, int64_t resumePosition, int64_t writtenPosition,
                                 bool asDirectory, bool asLink, bool asDevice, bool asSpecial, uint16_t mode,
                                 uint32_t uid, uint32_t gid, int64_t modificationTime, const uint8_t* checksum,
                                 uint16_t checksumLength, const uint8_t* itemChanges) = 0;
    virtual void onFileRejected(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                                const std::string& path, const std::string& normalizedPath,
                                const std::string& specifier, const std::string& linkTarget, bool directoryEnter,
                                bool directoryExit) = 0;
    virtual void onFileError(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                             const std::string& path, const std::string& normalizedPath, const std::string& specifier,
                             const std::string& linkTarget, bool directoryEnter, bool directoryExit) = 0;
    virtual void onFileWaiting(uint32_t sourceIndex, uint32_t sequence, const std::string& status,
                               const std::string& path, const std::string& normalizedPath, const std::string& specifier,
                               bool directoryEnter, bool directoryExit) = 0;
    virtual void onFileTransfer(uint32_t sourceIndex, uint32_t sequence, const std::string& status,
                                const std::string& path, const std::string& normalizedPath,
                                const std::string& specifier, bool directoryEnter, bool directoryExit) = 0;
    // Waiting files left out of the end-of-transfer list.
    virtual void onFileOmitted(uint64_t count) = 0;
};

}  // namespace _zyr::driver::transfer
