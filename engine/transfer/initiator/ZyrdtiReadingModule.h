#pragma once

#include <functional>

#include "engine/transfer/initiator/ZyrdtiFile.h"

namespace _zyr::driver::transfer::initiator {

class ZyrdtiManager;

// What the sending side's reading modules (the data-chunk generator and the
// file digest calculator) set up alike from the manager.

// The options every reader of the module is made with: file locks,
// asynchronous I/O, the measuring mode and one read budget for all the
// module's files, so that a read limit holds for them together.
ZyrdtiFile::ReaderOptions readerOptionsOf(const ZyrdtiManager& manager, std::function<bool()> aborting);

// Joins the process's memory-copy pool with the manager's settings (the
// module leaves it with _mt_teardown), logging the settings under the tag.
void joinMemoryCopyPool(const ZyrdtiManager& manager, const char* tag);

}  // namespace _zyr::driver::transfer::initiator
