#include "engine/transfer/ZyrdtDirectory.h"

#include <memory>
#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::ZyrdtDirectory";
}

ZyrdtDirectory::~ZyrdtDirectory() = default;

ZyrdtDirectory* ZyrdtDirectory::createClone() const {
    try {
        std::unique_ptr<ZyrdtDirectory> copy(new ZyrdtDirectory());
        copy->_copyInDeep(*this);
        return copy.release();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

}  // namespace _zyr::driver::transfer
