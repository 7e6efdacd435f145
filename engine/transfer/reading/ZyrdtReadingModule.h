#pragma once

#include <functional>

#include "engine/transfer/reading/ZyrdtFileReader.h"

namespace _zyr::driver::transfer {

class ZyrdtManager;

// What the modules of either side that read files (the sending side's
// data-chunk generator, both sides' file digest calculators) set up alike
// from their manager.

// The options every reader of the module is made with: file locks,
// asynchronous I/O, the measuring mode and one read budget for all the
// module's files, so that a read limit holds for them together.
ZyrdtFileReader::Options readerOptionsOf(const ZyrdtManager& manager, std::function<bool()> aborting);

// Joins the process's memory-copy pool with the manager's settings (the
// module leaves it with _mt_teardown), logging the settings under the tag.
void joinMemoryCopyPool(const ZyrdtManager& manager, const char* tag);

}  // namespace _zyr::driver::transfer
