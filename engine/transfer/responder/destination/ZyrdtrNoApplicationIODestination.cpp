/*
 * Makes the generated destination entries, by path, by copy or as the next one of a listing, each
 * through allocateOrThrow. The constructors are private, so the new expressions stand in lambdas
 * within the members.
 */
#include "engine/transfer/responder/destination/ZyrdtrNoApplicationIODestination.h"

#include "engine/transfer/reading/ZyrdtAllocation.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrNoApplicationIODestination";
}

ZyrdtrNoApplicationIODestination::~ZyrdtrNoApplicationIODestination() = default;

ZyrdtrNoApplicationIODestination* ZyrdtrNoApplicationIODestination::createInstance(const std::string& path,
                                                                                   uint32_t count, int64_t size) {
    return allocateOrThrow(CLAZZ, __LINE__, [&] { return new ZyrdtrNoApplicationIODestination(path, count, size); });
}

ZyrdtrNoApplicationIODestination* ZyrdtrNoApplicationIODestination::createClone() const {
    return allocateOrThrow(CLAZZ, __LINE__, [this] { return new ZyrdtrNoApplicationIODestination(*this); });
}

ZyrdtrNoApplicationIODestination* ZyrdtrNoApplicationIODestination::createNext() {
    // Checked before a path is taken, so the end of the listing gives null and allocates nothing.
    if (!hasNext()) return nullptr;
    const std::string path = _takeNextPath();
    // The count of 0 makes the entry a single file rather than another directory; it keeps the
    // size of this one.
    return allocateOrThrow(CLAZZ, __LINE__,
                           [&] { return new ZyrdtrNoApplicationIODestination(path, 0, _getFileSize()); });
}

}  // namespace _zyr::driver::transfer::responder
