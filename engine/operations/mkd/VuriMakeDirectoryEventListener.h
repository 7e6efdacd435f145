#pragma once

#include <cstdint>
#include <string>

namespace _zyr::driver::mkd {

// One directory's outcome as either side reports it.
struct VuriMakeDirectoryDirectoryEvent {
    uint32_t sourceIndex = 0;
    uint32_t sequence = 0;
    std::string path;
    bool created = false;
    bool parentCreated = false;
    uint16_t reason = 0;
};

// What a make-directory tells whoever runs it: its begin and end, and each
// directory's end. Every operation does nothing unless overridden.
class VuriMakeDirectoryEventListener {
public:
    virtual ~VuriMakeDirectoryEventListener() = default;
    virtual void onBegin() {}
    virtual void onCompleted() {}
    virtual void onFailed(uint16_t) {}
    virtual void directoryOnCompleted(const VuriMakeDirectoryDirectoryEvent&) {}
    virtual void directoryOnRejected(const VuriMakeDirectoryDirectoryEvent&) {}
    virtual void directoryOnError(const VuriMakeDirectoryDirectoryEvent&) {}
};

}  // namespace _zyr::driver::mkd
