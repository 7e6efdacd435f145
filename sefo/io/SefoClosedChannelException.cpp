/*
 * Gives SefoClosedChannelException its exact-class test, so that a derived exception does not
 * count.
 */
#include "sefo/io/SefoClosedChannelException.h"
#include <new>
#include <utility>
#include "sefo/rt/SefoClazz.h"

namespace sefo::io {

bool SefoClosedChannelException::clazzOf(const sefo::_rt::SefoException& e) noexcept {
    return sefo::_rt::isExactClass<SefoClosedChannelException>(e);
}

}  // namespace sefo::io
