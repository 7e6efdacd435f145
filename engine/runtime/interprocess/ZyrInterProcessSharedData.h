#pragma once

namespace _zyr::ipc {

// The channel through which an object's state would pass to another process.
// No engine object hands its state over, so the filter has no operations.
class ZyrInterProcessIOFilter;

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
