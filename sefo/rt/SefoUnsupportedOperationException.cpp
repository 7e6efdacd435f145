#include "sefo/rt/SefoUnsupportedOperationException.h"
#include <new>
#include <utility>
#include "sefo/rt/SefoClazz.h"

namespace sefo::_rt {

bool SefoUnsupportedOperationException::clazzOf(const sefo::_rt::SefoException& e) noexcept {
    return sefo::_rt::isExactClass<SefoUnsupportedOperationException>(e);
}

}  // namespace sefo::_rt
