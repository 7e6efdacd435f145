#pragma once

namespace _zyr::ipc {

// The channel through which an object's state would pass to another process.
// No engine object hands its state over, so the filter has no operations.
class ZyrInterProcessIOFilter;

}  // namespace _zyr::ipc
