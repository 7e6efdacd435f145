#include "engine/runtime/statistics/ZyruStatisticsRecorderParameters.h"

namespace _zyr::util {

ZyruStatisticsRecorderParameters::~ZyruStatisticsRecorderParameters() {
    _destruct();
}

ZyruStatisticsRecorderParameters::ZyruStatisticsRecorderParameters(const ZyruStatisticsRecorderParameters& other)
    : ZyrInterProcessSharedData(other) {
    _copyInDeep(other);
}

ZyruStatisticsRecorderParameters& ZyruStatisticsRecorderParameters::operator=(
    const ZyruStatisticsRecorderParameters& other) {
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

void ZyruStatisticsRecorderParameters::_copyInDeep(const ZyruStatisticsRecorderParameters& other) {
    _applicationListener = other._applicationListener;
    _webSocketListener = other._webSocketListener;
    _kelvListener = other._kelvListener;
    _socketListener = other._socketListener;
}

void ZyruStatisticsRecorderParameters::_destruct() {
    _applicationListener = nullptr;
    _webSocketListener = nullptr;
    _kelvListener = nullptr;
    _socketListener = nullptr;
}

}  // namespace _zyr::util
