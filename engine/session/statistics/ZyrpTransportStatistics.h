#pragma once

#include <cstdint>

namespace _zyr::proto {

// The byte counts and rates of a session's transport connections. A limit of
// -1 means none.
class ZyrpTransportStatistics {
public:
    void update(int64_t elapsed, uint64_t tx, uint64_t rx, double meanTx, double meanRx, int64_t limitTx,
                int64_t limitRx) {
        _elapsed = elapsed;
        _tx = tx;
        _rx = rx;
        _meanTx = meanTx;
        _meanRx = meanRx;
        _limitTx = limitTx;
        _limitRx = limitRx;
    }
    void query(ZyrpTransportStatistics& into) const { into = *this; }

    int64_t getElapsed() const { return _elapsed; }
    uint64_t getTx() const { return _tx; }
    uint64_t getRx() const { return _rx; }
    double getMeanTx() const { return _meanTx; }
    double getMeanRx() const { return _meanRx; }
    int64_t getLimitTx() const { return _limitTx; }
    int64_t getLimitRx() const { return _limitRx; }

    // "Transport statistics : tx/rx <tx> bytes/<rx> bytes" on standard
    // output.
    void printToStd() const;

private:
    int64_t _elapsed = 0;
    uint64_t _tx = 0;
    uint64_t _rx = 0;
    double _meanTx = 0;
    double _meanRx = 0;
    int64_t _limitTx = -1;
    int64_t _limitRx = -1;
};

}  // namespace _zyr::proto
