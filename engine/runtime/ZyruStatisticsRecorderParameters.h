/*
 * Declares an abstract carrier for four statistics listener pointers, filled through plain setters
 * and read back through plain getters. A concrete subclass supplies createClone, the public way to
 * copy the set, as the copy operations themselves are protected.
 */
#pragma once

#include "engine/operations/ZyrnApplicationStatisticsListener.h"
#include "engine/runtime/ZyrInterProcessSharedData.h"
#include "engine/transport/ZyrtKelvUtilStatisticsListener.h"
#include "engine/transport/ZyrtSocketUtilStatisticsListener.h"
#include "engine/transport/ZyrtWebSocketUtilStatisticsListener.h"

namespace _zyr::util {

// The parameter set handed to a statistics recorder's set-up: the four
// listeners that receive the samples (not owned).
class ZyruStatisticsRecorderParameters : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    // Has to be declared because the copy constructor below suppresses the implicit one.
    ZyruStatisticsRecorderParameters() = default;
    ~ZyruStatisticsRecorderParameters() override;

    // Pure virtual, so a set can be duplicated through a base pointer; a subclass may narrow the
    // return type to its own.
    virtual ZyruStatisticsRecorderParameters* createClone() const = 0;

    _zyr::node::ZyrnApplicationStatisticsListener* getApplicationStatisticsListener() const {
        return _applicationListener;
    }
    // Replaces the pointer and does nothing to the previous listener. The listener must outlive
    // its use through this set.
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
    _zyr::transport::ZyrtSocketUtilStatisticsListener* getSocketStatisticsListener() const {
        return _socketListener;
    }
    void setSocketStatisticsListener(_zyr::transport::ZyrtSocketUtilStatisticsListener* listener) {
        _socketListener = listener;
    }

protected:
    // Protected so that subclasses can build on them while outside code cannot assign through a
    // base reference and copy only this part.
    ZyruStatisticsRecorderParameters(const ZyruStatisticsRecorderParameters& other);
    ZyruStatisticsRecorderParameters& operator=(const ZyruStatisticsRecorderParameters& other);

    void _copyInDeep(const ZyruStatisticsRecorderParameters& other);
    void _destruct();

private:
    // All four start as null, so a getter answers null until its setter has been called.
    _zyr::node::ZyrnApplicationStatisticsListener* _applicationListener = nullptr;
    _zyr::transport::ZyrtWebSocketUtilStatisticsListener* _webSocketListener = nullptr;
    _zyr::transport::ZyrtKelvUtilStatisticsListener* _kelvListener = nullptr;
    _zyr::transport::ZyrtSocketUtilStatisticsListener* _socketListener = nullptr;
};

}  // namespace _zyr::util
