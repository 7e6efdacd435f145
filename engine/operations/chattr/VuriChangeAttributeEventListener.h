#pragma once

#include <cstdint>
#include <string>

namespace _zyr::driver::chattr {

// One file's outcome as either side reports it.
struct VuriChangeAttributeFileEvent {
    uint32_t sourceIndex = 0;
    uint32_t sequence = 0;
    std::string path;
    bool modified = false;
    uint16_t reason = 0;
};

// What a change-attributes tells whoever runs it: its begin and end, and
// each file's end. Every operation does nothing unless overridden.
class VuriChangeAttributeEventListener {
public:
    virtual ~VuriChangeAttributeEventListener() = default;
    virtual void onBegin() {}
    virtual void onCompleted() {}
    virtual void onFailed(uint16_t) {}
    virtual void fileOnCompleted(const VuriChangeAttributeFileEvent&) {}
    virtual void fileOnRejected(const VuriChangeAttributeFileEvent&) {}
    virtual void fileOnError(const VuriChangeAttributeFileEvent&) {}
};

}  // namespace _zyr::driver::chattr
