/*
 * Recognises this one exception class and leaves the comparison itself to isExactClass.
 */
#include "sefo/io/SefoFileNotFoundException.h"

#include "sefo/rt/SefoClazz.h"

namespace sefo::io {

bool SefoFileNotFoundException::clazzOf(const sefo::_rt::SefoException& e) noexcept {
    return sefo::_rt::isExactClass<SefoFileNotFoundException>(e);
}

}  // namespace sefo::io
