#include "engine/transport/statistics/ZyrtWebSocketUtilStatisticsDefaultListener.h"

#include <new>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

ZyrtWebSocketUtilStatisticsDefaultListener* ZyrtWebSocketUtilStatisticsDefaultListener::createInstance() {
    try {
        return new ZyrtWebSocketUtilStatisticsDefaultListener();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(ZyrtWebSocketUtilStatisticsFamily::LISTENER_CLAZZ_, __LINE__, e);
    }
}

}  // namespace _zyr::transport
