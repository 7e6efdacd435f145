#include "engine/tools-api/_prop/ZyrPropertyMacros.h"

#include "sefo/rt/SefoIllegalArgumentException.h"

namespace zyr::_prop {

const std::string& ZyrPathList::at(uint64_t index) const {
    if (index >= _paths.size()) throw sefo::_rt::SefoIllegalArgumentException(_clazz, __LINE__);
    return _paths[index];
}

}  // namespace zyr::_prop
