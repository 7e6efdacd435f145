#pragma once

#include <cstdint>

#include "engine/operations/ZyrnFileOperationEventListener.h"
#include "engine/operations/rename-link/VuriRenameLinkEventListener.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::node {

struct ZyrnRenameLinkEvents {
    using Listener = _zyr::driver::renamelink::VuriRenameLinkEventListener;
    using Event = _zyr::driver::renamelink::VuriRenameLinkFileEvent;
    static constexpr const char* INDEX_NAME_ = "src_idx";
    static uint32_t indexOf(const Event& event) { return event.sourceIndex; }
    // Keeps the first reason, prefers a failure to anything else, and
    // among failures anything to an existing target.
    static uint16_t moreTelling(uint16_t stored, uint16_t reason);
};

// The node-level listener of one side of a rename or link.
class ZyrnRenameLinkEventListener : public ZyrnFileOperationEventListener<ZyrnRenameLinkEvents> {
public:
    ZyrnRenameLinkEventListener(_zyr::driver::renamelink::VuriRenameLinkKind kind, bool owningSide, Listener* outer,
                                bool exclusive)
        : ZyrnFileOperationEventListener(
              kind == _zyr::driver::renamelink::VuriRenameLinkKind::RENAME ? "rename" : "link", owningSide, outer,
              exclusive) {}
};

}  // namespace _zyr::node
