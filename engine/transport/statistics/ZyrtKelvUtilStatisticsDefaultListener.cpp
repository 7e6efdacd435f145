/*
 * Creates the listener on the heap and hands the caller the raw pointer, reporting exhausted
 * memory as a SefoStdException under the listener's class name.
 */
#include "engine/transport/statistics/ZyrtKelvUtilStatisticsDefaultListener.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

ZyrtKelvUtilStatisticsDefaultListener* ZyrtKelvUtilStatisticsDefaultListener::createInstance() {
    try {
        return new ZyrtKelvUtilStatisticsDefaultListener();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(ZyrtKelvUtilStatisticsFamily::LISTENER_CLAZZ_, __LINE__, e);
    }
}

}  // namespace _zyr::transport
