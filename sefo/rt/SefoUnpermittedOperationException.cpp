#include "sefo/rt/SefoUnpermittedOperationException.h"
#include <new>
#include <utility>
#include "sefo/rt/SefoClazz.h"

namespace sefo::_rt {

bool SefoUnpermittedOperationException::clazzOf(const sefo::_rt::SefoException& e) noexcept {
    return sefo::_rt::isExactClass<SefoUnpermittedOperationException>(e);
}

}  // namespace sefo::_rt
