#pragma once

#include <cstdint>
#include <string>

#include "engine/transfer/output/ZyrdtTransferOutputListener.h"

namespace _zyr::driver::transfer::initiator {

class ZyrdtiProperties;

// What the sending side reports to its output besides what both sides report
// (ZyrdtTransferOutputListener): the sources' and destination's descriptions,
// its options, the end of a file's reading and its sync entries.
class ZyrdiTransferOutputListener : public ZyrdtTransferOutputListener {
public:
    ~ZyrdiTransferOutputListener() override = default;

    virtual void onSourceDetermined(uint32_t index, const std::string& host, uint16_t port,
                                    const std::string& path) = 0;
    virtual void onDestinationDetermined(const std::string& host, uint16_t port, const std::string& path) = 0;
    virtual void onParametersDetermined(const ZyrdtiProperties& properties) = 0;

    virtual void onFileReadFinished(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                                    const std::string& normalizedPath, const std::string& specifier,
                                    bool directoryEnter, bool directoryExit) = 0;
    virtual void onFileWriteFinished(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                                     const std::string& normalizedPath, const std::string& specifier, int64_t size,
                                     int64_t resumePosition, int64_t writtenPosition) = 0;

    // Mirroring entries; the flag and the value are the sync file's fixed
    // source index (whether it has one, and which).
    virtual void onSyncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason,
                                     const std::string& path, const std::string& specifier, bool hasSourceIndex,
                                     uint32_t sourceIndex) = 0;
    virtual void onSyncFileRejected(uint32_t sequence, const std::string& status, uint16_t reason,
                                    const std::string& path, const std::string& specifier, bool hasSourceIndex,
                                    uint32_t sourceIndex) = 0;
    virtual void onSyncFileError(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                                 const std::string& specifier, bool hasSourceIndex, uint32_t sourceIndex) = 0;
};

}  // namespace _zyr::driver::transfer::initiator
