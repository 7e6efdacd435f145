#pragma once

#include <cstdint>

#include "engine/operations/endpoint/ZyrnRelayingEventListener.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryEventListener.h"

namespace _zyr::node {

// The printing's default listener of a side: DEBUG lines.
class ZyrnPrintWorkingDirectoryDebugListener : public _zyr::driver::pwd::VuriPrintWorkingDirectoryEventListener {
public:
    explicit ZyrnPrintWorkingDirectoryDebugListener(const char* side) : _side(side) {}
    void onBegin() override;
    void onCompleted() override;
    void onFailed(uint16_t reason) override;

private:
    const char* _side;
};

// The node-level listener of one side of a working-directory printing: the
// default listener first, then the caller's. The operation has no items,
// so no reason of its own is kept.
class ZyrnPrintWorkingDirectoryEventListener
    : public ZyrnRelayingEventListener<ZyrnPrintWorkingDirectoryEventListener,
                                       _zyr::driver::pwd::VuriPrintWorkingDirectoryEventListener,
                                       ZyrnPrintWorkingDirectoryDebugListener> {
public:
    using Listener = _zyr::driver::pwd::VuriPrintWorkingDirectoryEventListener;

    // The caller's listener is borrowed and may be null; exclusive leaves
    // the default listener out when one is given.
    ZyrnPrintWorkingDirectoryEventListener(bool acceptingSide, Listener* outer, bool exclusive)
        : ZyrnRelayingEventListener(ZyrnPrintWorkingDirectoryDebugListener(acceptingSide ? "initiator" : "responder"),
                                    outer, exclusive) {}
};

}  // namespace _zyr::node
