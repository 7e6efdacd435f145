#include "engine/operations/files/VuriFile.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver {

VuriFile::~VuriFile() = default;

VuriFile* VuriFile::createClone() const {
    try {
        return new VuriFile(static_cast<const _zyr::_rt::ZyrFile&>(*this));
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException("_zyr::driver::VuriFile", __LINE__, e);
    }
}

}  // namespace _zyr::driver
