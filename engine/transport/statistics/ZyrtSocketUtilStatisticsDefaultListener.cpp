/*
 * Allocates the TCP listener, which the caller then owns, and turns std::bad_alloc into a
 * SefoStdException that carries the listener's class text.
 */
#include "engine/transport/statistics/ZyrtSocketUtilStatisticsDefaultListener.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

ZyrtSocketUtilStatisticsDefaultListener* ZyrtSocketUtilStatisticsDefaultListener::createInstance() {
    try {
        return new ZyrtSocketUtilStatisticsDefaultListener();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(ZyrtSocketUtilStatisticsFamily::LISTENER_CLAZZ_, __LINE__, e);
    }
}

}  // namespace _zyr::transport
