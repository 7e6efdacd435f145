#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/transfer/files/ZyrdtEscapedOnRead.h"

namespace _zyr::driver::transfer {

// The values of one file notification that either side of a transfer gives
// its event listener. The paths are read with their control characters
// escaped, ready to be shown or logged. Each side's event adds the getter of
// the amount its step moved (read, written, written at the peer).
//
// A path is escaped when it is first read, from the text setValues was given:
// a file's events are made for every step of every file and most go to
// listeners that read no path. That text must outlive every read of the
// event (the caller's names and its file's specifier, held for the call);
// a copy of the event holds its paths itself. One thread reads an event at
// a time, as a listener does during its call.
class ZyrdtFileEvent {
public:
    // Operation types and file referent types.
    static constexpr uint8_t OPERATION_FILE_ = 1;
    static constexpr uint8_t OPERATION_DIRECTORY_ENTER_ = 2;
    static constexpr uint8_t OPERATION_DIRECTORY_EXIT_ = 3;
    static constexpr uint8_t REFERENT_FILE_ = 1;
    static constexpr uint8_t REFERENT_DIRECTORY_ = 2;
    static constexpr uint8_t REFERENT_DEVICE_ = 4;
    static constexpr uint8_t REFERENT_SPECIAL_ = 5;

    virtual ~ZyrdtFileEvent() = default;

    // The operation type is 2 with the enter flag, else 3 with the exit flag,
    // else 1; the referent type is 4 for a device, else 5 for a special
    // file, else 2 for a directory, else 1.
    void setValues(uint32_t sourceIndex, uint32_t sequence, bool directoryEnter, bool directoryExit, bool asLink,
                   bool asDirectory, bool asDevice, bool asSpecial, std::string_view path, std::string_view sourcePath,
                   std::string_view destinationPath, uint16_t reason, int64_t size, int64_t amount,
                   int64_t resumePosition);

    uint32_t getSourceIndex() const { return _sourceIndex; }
    uint32_t getSequence() const { return _sequence; }
    uint8_t getOperationType() const { return _operationType; }
    bool getPerformAsLink() const { return _performAsLink; }
    uint8_t getFileReferentType() const { return _fileReferentType; }
    const std::string& getPath() const { return _path.escaped(); }
    const std::string& getSourcePath() const { return _sourcePath.escaped(); }
    const std::string& getDestinationPath() const { return _destinationPath.escaped(); }
    uint16_t getReason() const { return _reason; }
    int64_t getSize() const { return _size; }
    int64_t getResumePosition() const { return _resumePosition; }

protected:
    ZyrdtFileEvent() = default;
    ZyrdtFileEvent(const ZyrdtFileEvent&) = default;
    ZyrdtFileEvent& operator=(const ZyrdtFileEvent&) = default;

    // The bytes of the step being reported.
    int64_t _getAmount() const { return _amount; }

private:
    uint32_t _sourceIndex = 0;
    uint32_t _sequence = 0;
    uint8_t _operationType = 0;
    bool _performAsLink = false;
    uint8_t _fileReferentType = 0;
    ZyrdtEscapedOnRead _path;
    ZyrdtEscapedOnRead _sourcePath;
    ZyrdtEscapedOnRead _destinationPath;
    uint16_t _reason = 0;
    int64_t _size = 0;
    int64_t _amount = 0;
    int64_t _resumePosition = 0;
};

// The values of one sync-file notification of either side: the sync file's
// sequence, its specifier as the path (escaped like the file events' paths,
// when first read, from a text that outlives the reads as theirs does) and
// the reason.
class ZyrdtSyncFileEvent {
public:
    virtual ~ZyrdtSyncFileEvent() = default;

    uint32_t getSequence() const { return _sequence; }
    const std::string& getPath() const { return _path.escaped(); }
    uint16_t getReason() const { return _reason; }

protected:
    ZyrdtSyncFileEvent() = default;
    ZyrdtSyncFileEvent(const ZyrdtSyncFileEvent&) = default;
    ZyrdtSyncFileEvent& operator=(const ZyrdtSyncFileEvent&) = default;

    void _setValues(uint32_t sequence, std::string_view path, uint16_t reason);

private:
    uint32_t _sequence = 0;
    ZyrdtEscapedOnRead _path;
    uint16_t _reason = 0;
};

}  // namespace _zyr::driver::transfer
