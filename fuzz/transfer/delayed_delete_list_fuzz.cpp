// Reads outside bytes as a delayed-deletion list, line by line. A bad line
// ends in the reader's SefoStdException; nothing crashes, and every record
// read has names within the bound and without NUL, and comes back the same
// from its own line.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>

#include "engine/transfer/responder/mirroring/ZyrdrDelayedDeleteRecord.h"
#include "fuzz/ZyrsFuzzFile.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::driver::transfer::responder::ZyrdrDelayedDeleteRecord;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zyrfuzz::MemoryFile file(data, size);
    std::unique_ptr<FILE, int (*)(FILE*)> stream(std::fopen(file.path().c_str(), "r"), std::fclose);
    if (!stream) return 0;
    size_t count = 0;
    try {
        while (std::optional<ZyrdrDelayedDeleteRecord> r =
                   ZyrdrDelayedDeleteRecord::createInstanceByImport(stream.get())) {
            if (r->path.size() > ZyrdrDelayedDeleteRecord::MAXIMUM_FIELD_LENGTH_ ||
                r->specifier.size() > ZyrdrDelayedDeleteRecord::MAXIMUM_FIELD_LENGTH_ ||
                r->path.find('\0') != std::string::npos || r->specifier.find('\0') != std::string::npos) {
                __builtin_trap();
            }
            if (!(ZyrdrDelayedDeleteRecord::fromLine(r->toLine()) == *r)) __builtin_trap();
            if (++count > size) __builtin_trap();
        }
    } catch (const sefo::_rt::SefoStdException&) {}
    return 0;
}
