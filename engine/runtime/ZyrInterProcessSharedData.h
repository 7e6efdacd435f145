#pragma once

#include "engine/runtime/ZyrInterProcessIOFilter.h"

namespace _zyr::ipc {

// Base of the engine objects that declare a hand-over of their state to
// another process. Every implementation refuses it with
// ZyrInterProcessException.
class ZyrInterProcessSharedData {
public:
    ZyrInterProcessSharedData() = default;
    ZyrInterProcessSharedData(const ZyrInterProcessSharedData&) = default;
    ZyrInterProcessSharedData& operator=(const ZyrInterProcessSharedData&) = default;
    virtual ~ZyrInterProcessSharedData() = default;

    virtual void exportViaIPCIOFilter(ZyrInterProcessIOFilter* filter) = 0;
    virtual void importViaIPCIOFilter(ZyrInterProcessIOFilter* filter) = 0;
};

}  // namespace _zyr::ipc
