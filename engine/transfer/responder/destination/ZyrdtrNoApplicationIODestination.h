#pragma once

#include <cstdint>
#include <string>

#include "engine/transfer/files/ZyrdtNoApplicationIOEntries.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"

namespace _zyr::driver::transfer::responder {

// The destination of a measuring transfer with generated files: it answers
// like a directory of that many regular files of the given size (or, with a
// count of 0, like one such file) and always exists, without touching the
// disk, so that mirroring runs at full speed. Path forms, times,
// permissions, creation, renaming and deletion still act on the real path.
class ZyrdtrNoApplicationIODestination : public ZyrdtNoApplicationIOEntries<ZyrdtrDestination> {
public:
    // Memory running out throws SefoStdException.
    static ZyrdtrNoApplicationIODestination* createInstance(const std::string& path, uint32_t count, int64_t size);
    ~ZyrdtrNoApplicationIODestination() override;

    // Goes on from the same entry as the original.
    ZyrdtrNoApplicationIODestination* createClone() const override;
    bool exists(bool /*nonRef*/ = false) const override { return true; }
    // The next generated file, owned by the caller; null after the last.
    ZyrdtrNoApplicationIODestination* createNext() override;

private:
    ZyrdtrNoApplicationIODestination(const std::string& path, uint32_t count, int64_t size)
        : ZyrdtNoApplicationIOEntries(count, size, path) {}
    ZyrdtrNoApplicationIODestination(const ZyrdtrNoApplicationIODestination& other) = default;
};

}  // namespace _zyr::driver::transfer::responder
