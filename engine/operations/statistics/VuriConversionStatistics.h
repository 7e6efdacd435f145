#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>

namespace _zyr::driver {

// How often and for how long a driver half converted names into the
// transfer encoding and back. One thread writes it; it is read without a
// lock.
class VuriConversionStatistics {
public:
    struct Counters {
        uint64_t conversions = 0;
        uint64_t conversionMicroseconds = 0;
        uint64_t inversions = 0;
        uint64_t inversionMicroseconds = 0;
    };

    explicit VuriConversionStatistics(const char* title) : _title(title) {}
    VuriConversionStatistics(const VuriConversionStatistics& other)
        : _title(other._title), _counters(other._counters) {}
    VuriConversionStatistics& operator=(const VuriConversionStatistics& other) {
        _counters = other._counters;
        return *this;
    }
    virtual ~VuriConversionStatistics() = default;

    void startConvert() { _start(_convertStart); }
    void endConvert() { _end(_convertStart, _counters.conversions, _counters.conversionMicroseconds); }
    void startInvert() { _start(_invertStart); }
    void endInvert() { _end(_invertStart, _counters.inversions, _counters.inversionMicroseconds); }
    void query(Counters& target) const { target = _counters; }
    const Counters& counters() const { return _counters; }
    // "<title> statistics : conv ... usec/... times, inv ... usec/... times".
    virtual void printToStd() const;

private:
    using Clock = std::chrono::steady_clock;
    static void _start(Clock::time_point& start) { start = Clock::now(); }
    static void _end(const Clock::time_point& start, uint64_t& count, uint64_t& microseconds);

    const char* _title;
    // Initialised for the record's shape; no operation takes it.
    std::mutex _lock;
    Clock::time_point _convertStart{};
    Clock::time_point _invertStart{};
    Counters _counters;
};

// The conversion statistics of an initiator half.
class VuriInitiatorStatistics : public VuriConversionStatistics {
public:
    VuriInitiatorStatistics() : VuriConversionStatistics("Initiator") {}
};

// The conversion statistics of a responder half.
class VuriResponderStatistics : public VuriConversionStatistics {
public:
    VuriResponderStatistics() : VuriConversionStatistics("Responder") {}
};

}  // namespace _zyr::driver
