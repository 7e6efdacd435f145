#pragma once

#include <cstdint>
#include <string>

namespace _zyr::driver::renamelink {

// One file's outcome as either side reports it.
struct VuriRenameLinkFileEvent {
    uint32_t sourceIndex = 0;
    uint32_t sequence = 0;
    std::string path;
    // Renamed, or the link created.
    bool done = false;
    uint16_t reason = 0;
};

// What a rename or link tells whoever runs it: its begin and end, and each
// file's end. Every operation does nothing unless overridden.
class VuriRenameLinkEventListener {
public:
    virtual ~VuriRenameLinkEventListener() = default;
    virtual void onBegin() {}
    virtual void onCompleted() {}
    virtual void onFailed(uint16_t) {}
    virtual void fileOnCompleted(const VuriRenameLinkFileEvent&) {}
    virtual void fileOnRejected(const VuriRenameLinkFileEvent&) {}
    virtual void fileOnError(const VuriRenameLinkFileEvent&) {}
};

}  // namespace _zyr::driver::renamelink
