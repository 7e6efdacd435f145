#pragma once

#include <cstdint>
#include <string>

#include "engine/tools-api/evt/ZyrEvent.h"

namespace zyr::evt::transfer {

// The begin, listing and end of a transfer.
class ZyrTransferEvent : public ZyrEvent {
public:
    uint16_t getReason() const { return _reason; }

protected:
    void setValues(uint16_t reason) { _reason = reason; }

private:
    uint16_t _reason = 0;
};

// One state change of one file of a transfer. The operation type is 1 for
// an entry being transferred, 2 for entering a directory and 3 for leaving
// one; the referent type 2 marks a directory. The amount is what the
// report's step moved (read or written): a file's amounts add up to the
// bytes moved.
class ZyrTransferFileEvent : public ZyrEvent {
public:
    uint32_t getSourceIndex() const { return _sourceIndex; }
    uint32_t getSequence() const { return _sequence; }
    uint8_t getOperationType() const { return _operationType; }
    bool getPerformAsLink() const { return _performAsLink; }
    uint8_t getFileReferentType() const { return _referentType; }
    const std::string& getPath() const { return _path; }
    const std::string& getSourcePath() const { return _sourcePath; }
    const std::string& getDestinationPath() const { return _destinationPath; }
    uint16_t getReason() const { return _reason; }
    int64_t getSize() const { return _size; }
    int64_t getResumePosition() const { return _resumePosition; }

protected:
    struct Values {
        uint32_t sourceIndex;
        uint32_t sequence;
        uint8_t operationType;
        bool performAsLink;
        uint8_t referentType;
        const std::string& path;
        const std::string& sourcePath;
        const std::string& destinationPath;
        uint16_t reason;
        int64_t size;
        int64_t amount;
        int64_t resumePosition;
    };
    void setValues(const Values& v) {
        _sourceIndex = v.sourceIndex;
        _sequence = v.sequence;
        _operationType = v.operationType;
        _performAsLink = v.performAsLink;
        _referentType = v.referentType;
        _path = v.path;
        _sourcePath = v.sourcePath;
        _destinationPath = v.destinationPath;
        _reason = v.reason;
        _size = v.size;
        _amount = v.amount;
        _resumePosition = v.resumePosition;
    }
    int64_t _getAmount() const { return _amount; }

private:
    uint32_t _sourceIndex = 0;
    uint32_t _sequence = 0;
    uint8_t _operationType = 0;
    bool _performAsLink = false;
    uint8_t _referentType = 0;
    std::string _path;
    std::string _sourcePath;
    std::string _destinationPath;
    uint16_t _reason = 0;
    int64_t _size = 0;
    int64_t _amount = 0;
    int64_t _resumePosition = 0;
};

// One state change of a synchronisation entry (a mirroring query).
class ZyrTransferFileSyncEvent : public ZyrEvent {
public:
    uint32_t getSequence() const { return _sequence; }
    const std::string& getPath() const { return _path; }
    uint16_t getReason() const { return _reason; }

protected:
    void setValues(uint32_t sequence, const std::string& path, uint16_t reason) {
        _sequence = sequence;
        _path = path;
        _reason = reason;
    }

private:
    uint32_t _sequence = 0;
    std::string _path;
    uint16_t _reason = 0;
};

class ZyrTransferEventListener : public ZyrEventListener {
public:
    virtual void transferStarted(const ZyrTransferEvent&) {}
    virtual void transferListed(const ZyrTransferEvent&) {}
    virtual void transferCompleted(const ZyrTransferEvent&) {}
    virtual void transferFailed(const ZyrTransferEvent&) {}
};

}  // namespace zyr::evt::transfer
