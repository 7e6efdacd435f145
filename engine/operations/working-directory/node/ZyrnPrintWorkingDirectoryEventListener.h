#pragma once

#include <cstdint>

#include "engine/operations/endpoint/ZyrnRelayingEventListener.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryEventListener.h"
#include "engine/operations/working-directory/initiator/ZyrdiPrintWorkingDirectoryManager.h"
#include "engine/operations/working-directory/responder/ZyrdrPrintWorkingDirectoryManager.h"

namespace _zyr::node {

// The node-level listener of one side of a working-directory printing: the
// default listener first, then the caller's. The operation has no items,
// so no reason of its own is kept.
class ZyrnPrintWorkingDirectoryEventListener
    : public ZyrnRelayingEventListener<ZyrnPrintWorkingDirectoryEventListener,
                                       _zyr::driver::pwd::VuriPrintWorkingDirectoryEventListener,
                                       _zyr::driver::pwd::VuriPrintWorkingDirectoryDebugEventListener> {
public:
    using Listener = _zyr::driver::pwd::VuriPrintWorkingDirectoryEventListener;

    // The caller's listener is borrowed and may be null; exclusive leaves
    // the default listener out when one is given.
    ZyrnPrintWorkingDirectoryEventListener(bool acceptingSide, Listener* outer, bool exclusive)
        : ZyrnRelayingEventListener(
              _zyr::driver::pwd::VuriPrintWorkingDirectoryDebugEventListener(
                  acceptingSide ? _zyr::driver::pwd::initiator::ZyrdiPrintWorkingDirectoryManager::LISTENER_CLAZZ_
                                : _zyr::driver::pwd::responder::ZyrdrPrintWorkingDirectoryManager::LISTENER_CLAZZ_),
              outer, exclusive) {}
};

}  // namespace _zyr::node
