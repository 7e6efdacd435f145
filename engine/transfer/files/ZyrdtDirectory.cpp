#include "engine/transfer/files/ZyrdtDirectory.h"

#include <memory>

#include "engine/transfer/reading/ZyrdtAllocation.h"

namespace _zyr::driver::transfer {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::ZyrdtDirectory";
}

ZyrdtDirectory::~ZyrdtDirectory() = default;

ZyrdtDirectory* ZyrdtDirectory::createClone() const {
    return allocateOrThrow(CLAZZ, __LINE__, [this] {
        std::unique_ptr<ZyrdtDirectory> copy(new ZyrdtDirectory(*this));
        copy->_copyInDeep(*this);
        return copy.release();
    });
}

}  // namespace _zyr::driver::transfer
