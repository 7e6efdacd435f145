#pragma once

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

// The listeners are implemented in the layers that take the samples; the
// parameters only carry them.
namespace _zyr::node {
class ZyrnApplicationStatisticsListener;
}
namespace _zyr::transport {
class ZyrtKelvUtilStatisticsListener;
class ZyrtSocketUtilStatisticsListener;
class ZyrtWebSocketUtilStatisticsListener;
}  // namespace _zyr::transport

namespace _zyr::util {

// The parameter set handed to a statistics recorder's set-up: the four
// listeners that receive the samples (not owned).
class ZyruStatisticsRecorderParameters : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    ZyruStatisticsRecorderParameters() = default;
    ~ZyruStatisticsRecorderParameters() override;

    virtual ZyruStatisticsRecorderParameters* createClone() const = 0;

    _zyr::node::ZyrnApplicationStatisticsListener* getApplicationStatisticsListener() const {
        return _applicationListener;
    }
    void setApplicationStatisticsListener(_zyr::node::ZyrnApplicationStatisticsListener* listener) {
        _applicationListener = listener;
    }
    _zyr::transport::ZyrtWebSocketUtilStatisticsListener* getWebSocketStatisticsListener() const {
        return _webSocketListener;
    }
    void setWebSocketStatisticsListener(_zyr::transport::ZyrtWebSocketUtilStatisticsListener* listener) {
        _webSocketListener = listener;
    }
    _zyr::transport::ZyrtKelvUtilStatisticsListener* getKelvStatisticsListener() const { return _kelvListener; }
    void setKelvStatisticsListener(_zyr::transport::ZyrtKelvUtilStatisticsListener* listener) {
        _kelvListener = listener;
    }
    _zyr::transport::ZyrtSocketUtilStatisticsListener* getSocketStatisticsListener() const { return _socketListener; }
    void setSocketStatisticsListener(_zyr::transport::ZyrtSocketUtilStatisticsListener* listener) {
        _socketListener = listener;
    }

protected:
    ZyruStatisticsRecorderParameters(const ZyruStatisticsRecorderParameters& other);
    ZyruStatisticsRecorderParameters& operator=(const ZyruStatisticsRecorderParameters& other);

    void _copyInDeep(const ZyruStatisticsRecorderParameters& other);
    void _destruct();

private:
    _zyr::node::ZyrnApplicationStatisticsListener* _applicationListener = nullptr;
    _zyr::transport::ZyrtWebSocketUtilStatisticsListener* _webSocketListener = nullptr;
    _zyr::transport::ZyrtKelvUtilStatisticsListener* _kelvListener = nullptr;
    _zyr::transport::ZyrtSocketUtilStatisticsListener* _socketListener = nullptr;
};

}  // namespace _zyr::util
