/*
 * Tells a lock interruption from other exceptions by exact class, so a derived class does not
 * match.
 */
#include "sefo/io/SefoFileLockInterruptionException.h"
#include <new>
#include <utility>
#include "sefo/rt/SefoClazz.h"

namespace sefo::io {

bool SefoFileLockInterruptionException::clazzOf(const sefo::_rt::SefoException& e) noexcept {
    return sefo::_rt::isExactClass<SefoFileLockInterruptionException>(e);
}

}  // namespace sefo::io
