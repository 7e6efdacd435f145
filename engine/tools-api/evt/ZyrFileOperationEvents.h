#pragma once
// What the reports of the operations on remote files (remove, make
// directory, change attributes, rename, link) share: the end of the whole
// operation with its reason, and the end of one file with its index among
// the operation's paths, its sequence, its path, whether it (and, for a
// remove or a make-directory, its parent) was done, and its reason.
#include <cstdint>
#include <string>

#include "engine/tools-api/evt/ZyrEvent.h"

namespace zyr::evt {

class ZyrFileOperationEvent : public ZyrEvent {
public:
    uint16_t getReason() const { return _reason; }

protected:
    void setValues(uint16_t reason) { _reason = reason; }

private:
    uint16_t _reason = 0;
};

class ZyrFileOperationFileEvent : public ZyrEvent {
public:
    uint32_t getSequence() const { return _sequence; }
    const std::string& getPath() const { return _path; }
    uint16_t getReason() const { return _reason; }

protected:
    void setValues(uint32_t index, uint32_t sequence, const std::string& path, bool done, bool parentDone,
                   uint16_t reason) {
        _index = index;
        _sequence = sequence;
        _path = path;
        _done = done;
        _parentDone = parentDone;
        _reason = reason;
    }
    uint32_t _getIndex() const { return _index; }
    bool _isDone() const { return _done; }
    bool _isParentDone() const { return _parentDone; }

private:
    uint32_t _index = 0;
    uint32_t _sequence = 0;
    std::string _path;
    bool _done = false;
    bool _parentDone = false;
    uint16_t _reason = 0;
};

}  // namespace zyr::evt
