#pragma once
// The adapters from the transports' statistics recorders to the public
// statistics listener of each transport (borrowed, may be null: then the
// destination is empty, no series is recorded and no sample forwarded), and
// the records they fill.
#include <string>

#include "engine/tools-api/stat/ZyrTransportStatisticsListeners.h"
#include "engine/transport/statistics/ZyrtKelvUtilStatistics.h"
#include "engine/transport/statistics/ZyrtKelvUtilStatisticsListener.h"
#include "engine/transport/statistics/ZyrtSocketUtilStatistics.h"
#include "engine/transport/statistics/ZyrtSocketUtilStatisticsListener.h"
#include "engine/transport/statistics/ZyrtWebSocketUtilStatistics.h"
#include "engine/transport/statistics/ZyrtWebSocketUtilStatisticsListener.h"

namespace zyr::_mod {

// The part of a sample every transport's record shares: the interval's
// bytes and their throughputs in bits per second, 0 for an interval that is
// not positive.
template <class Record>
class ZyrTransportStatisticsAPI : public Record {
protected:
    void _fillCommon(const struct tm& time, int usec, const _zyr::transport::ZyrtSocketUtilStatistics& s,
                     long long elapsedUsec) {
        this->_identifier = s.getIdentifier();
        this->_time = time;
        this->_usec = usec;
        this->_diff = elapsedUsec;
        this->_tx = static_cast<uint64_t>(s.txDiff());
        this->_rx = static_cast<uint64_t>(s.rxDiff());
        this->_txAcq = static_cast<uint64_t>(s.txAcquireDiff());
        this->_rxAcq = static_cast<uint64_t>(s.rxAcquireDiff());
        this->_txThroughput = _throughput(this->_tx, elapsedUsec);
        this->_rxThroughput = _throughput(this->_rx, elapsedUsec);
        this->_txMean = s.mean_tx();
        this->_rxMean = s.mean_rx();
    }

private:
    static double _throughput(uint64_t bytes, long long elapsedUsec) {
        return elapsedUsec > 0
                   ? (static_cast<double>(bytes) * 8.0) * 1000.0 / (static_cast<double>(elapsedUsec) / 1000.0)
                   : 0.0;
    }
};

class ZyrTcpStatisticsAPI : public ZyrTransportStatisticsAPI<stat::ZyrTcpStatistics> {
public:
    void fill(const struct tm& time, int usec, const _zyr::transport::ZyrtSocketUtilStatistics& s, long long elapsed);
};
class ZyrWsStatisticsAPI : public ZyrTransportStatisticsAPI<stat::ZyrWsStatistics> {
public:
    void fill(const struct tm& time, int usec, const _zyr::transport::ZyrtWebSocketUtilStatistics& s,
              long long elapsed);
};
class ZyrKelvStatisticsAPI : public ZyrTransportStatisticsAPI<stat::ZyrKelvStatistics> {
public:
    void fill(const struct tm& time, int usec, const _zyr::transport::ZyrtKelvUtilStatistics& s, long long elapsed);
};

// One transport's adapter: Framework the recorder's listener, Sample its
// statistics, Public the public listener, Filled the record it fills.
template <class Framework, class Sample, class Public, class Filled>
class ZyrtStatisticsListenerAPIOn : public Framework {
public:
    explicit ZyrtStatisticsListenerAPIOn(Public* listener) : _listener(listener) {}

    const std::string& getDestination() const override {
        return _listener != nullptr ? _listener->getDestination() : _none;
    }
    bool onSetup(const _zyr::util::ZyruStatisticsRecorderParameters&, const std::string& identifier) override {
        return _listener != nullptr && _listener->onSetup(identifier);
    }
    void onUpdate(struct tm* sampleTime, int sampleUsec, const Sample& current, const Sample&, long long elapsedUsec,
                  bool isFinal) override {
        if (sampleTime == nullptr || _listener == nullptr) return;
        Filled record;
        record.fill(*sampleTime, sampleUsec, current, elapsedUsec);
        _listener->onUpdate(record, isFinal);
    }

private:
    Public* _listener;
    std::string _none;
};

using ZyrtSocketStatisticsListenerAPI =
    ZyrtStatisticsListenerAPIOn<_zyr::transport::ZyrtSocketUtilStatisticsListener,
                                _zyr::transport::ZyrtSocketUtilStatistics, stat::ZyrTcpStatisticsListener,
                                ZyrTcpStatisticsAPI>;
using ZyrtWebSocketStatisticsListenerAPI =
    ZyrtStatisticsListenerAPIOn<_zyr::transport::ZyrtWebSocketUtilStatisticsListener,
                                _zyr::transport::ZyrtWebSocketUtilStatistics, stat::ZyrWsStatisticsListener,
                                ZyrWsStatisticsAPI>;
using ZyrtKelvStatisticsListenerAPI =
    ZyrtStatisticsListenerAPIOn<_zyr::transport::ZyrtKelvUtilStatisticsListener,
                                _zyr::transport::ZyrtKelvUtilStatistics, stat::ZyrKelvStatisticsListener,
                                ZyrKelvStatisticsAPI>;

}  // namespace zyr::_mod
