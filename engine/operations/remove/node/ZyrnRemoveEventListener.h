#pragma once

#include <cstdint>

#include "engine/operations/ZyrnFileOperationEventListener.h"
#include "engine/operations/remove/VuriRemoveEventListener.h"

namespace _zyr::node {

struct ZyrnRemoveEvents {
    using Listener = _zyr::driver::remove::VuriRemoveEventListener;
    using Event = _zyr::driver::remove::VuriRemoveFileEvent;
    static constexpr const char* INDEX_NAME_ = "tgt_idx";
    static uint32_t indexOf(const Event& event) { return event.targetIndex; }
    // The first reason, replaced only by a failure.
    static uint16_t moreTelling(uint16_t stored, uint16_t reason) {
        return stored == 0 || (reason & 0x8000) != 0 ? reason : stored;
    }
};

// The node-level listener of one side of a remove.
class ZyrnRemoveEventListener : public ZyrnFileOperationEventListener<ZyrnRemoveEvents> {
public:
    ZyrnRemoveEventListener(bool owningSide, Listener* outer, bool exclusive)
        : ZyrnFileOperationEventListener("remove", owningSide, outer, exclusive) {}
};

}  // namespace _zyr::node
