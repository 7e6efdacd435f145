#pragma once

#include <cstdint>
#include <string>

#include "engine/transfer/output/ZyrdtTransferOutputListener.h"

namespace _zyr::driver::transfer::responder {

class ZyrdtrProperties;

// What the receiving side reports to its output besides what both sides
// report (ZyrdtTransferOutputListener): the sources and the destination, its
// options, the end of a file's writing, deleted conflicting entries and its
// sync entries.
class ZyrdrTransferOutputListener : public ZyrdtTransferOutputListener {
public:
    ~ZyrdrTransferOutputListener() override = default;

    virtual void onSourceDetermined(uint32_t index, const std::string& source, uint16_t reason,
                                    const std::string& normalizedSource) = 0;
    virtual void onDestinationDetermined(const std::string& destination, uint16_t reason,
                                         const std::string& normalizedDestination) = 0;
    virtual void onParametersDetermined(const ZyrdtrProperties& properties) = 0;

    virtual void onFileWriteFinished(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                                     const std::string& normalizedPath, const std::string& specifier,
                                     bool directoryEnter, bool directoryExit, int64_t size, int64_t resumePosition,
                                     int64_t writtenPosition) = 0;
    // A destination entry of another kind deleted to make way for the file.
    virtual void onConflictedFileDeletedOnSync(uint32_t sourceIndex, uint32_t sequence, const std::string& path) = 0;

    // Destination entries met by mirroring; deleted: the entry was deleted
    // (or backed up) because the source lacks it.
    virtual void onSyncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason,
                                     const std::string& path, const std::string& normalizedPath,
                                     const std::string& specifier, bool deleted) = 0;
    virtual void onSyncFileRejected(uint32_t sequence, const std::string& status, uint16_t reason,
                                    const std::string& path, const std::string& normalizedPath,
                                    const std::string& specifier) = 0;
    virtual void onSyncFileError(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                                 const std::string& normalizedPath, const std::string& specifier) = 0;
};

}  // namespace _zyr::driver::transfer::responder
