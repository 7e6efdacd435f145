#pragma once

#include <cstdint>
#include <string>

namespace _zyr::driver::remove {

// One entry's outcome as either side reports it.
struct VuriRemoveFileEvent {
    uint32_t targetIndex = 0;
    uint32_t sequence = 0;
    std::string path;
    bool deleted = false;
    bool parentDeleted = false;
    uint16_t reason = 0;
};

// What a remove tells whoever runs it: its begin and end, and each entry's
// end. Every operation does nothing unless overridden.
class VuriRemoveEventListener {
public:
    virtual ~VuriRemoveEventListener() = default;
    virtual void onBegin() {}
    virtual void onCompleted() {}
    virtual void onFailed(uint16_t) {}
    virtual void fileOnCompleted(const VuriRemoveFileEvent&) {}
    virtual void fileOnRejected(const VuriRemoveFileEvent&) {}
    virtual void fileOnError(const VuriRemoveFileEvent&) {}
};

}  // namespace _zyr::driver::remove
