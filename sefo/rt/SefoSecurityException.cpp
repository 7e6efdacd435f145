#include "sefo/rt/SefoSecurityException.h"
#include <new>
#include <utility>
#include "sefo/rt/SefoClazz.h"

namespace sefo::_rt {

bool SefoSecurityException::clazzOf(const sefo::_rt::SefoException& e) noexcept {
    return sefo::_rt::isExactClass<SefoSecurityException>(e);
}

}  // namespace sefo::_rt
