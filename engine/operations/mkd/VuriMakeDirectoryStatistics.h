#pragma once

#include <cstdint>

#include "engine/operations/statistics/VuriConversionStatistics.h"

namespace _zyr::driver::mkd {

// What one half of a make-directory counted of its directories, besides
// the base's name conversions. Base is the side's conversion statistics.
template <class Base>
class VuriMakeDirectoryStatistics : public Base {
public:
    void update(uint64_t completed, uint64_t rejected, uint64_t error) {
        _completed = completed;
        _rejected = rejected;
        _error = error;
    }
    uint64_t getNumberOfDirectoriesCompleted() const { return _completed; }
    uint64_t getNumberOfDirectoriesRejected() const { return _rejected; }
    uint64_t getNumberOfDirectoriesError() const { return _error; }
    // The counts are read, not printed.
    void printToStd() const override {}

private:
    uint64_t _completed = 0;
    uint64_t _rejected = 0;
    uint64_t _error = 0;
};

using VuriMakeDirectoryInitiatorStatistics = VuriMakeDirectoryStatistics<VuriInitiatorStatistics>;
using VuriMakeDirectoryResponderStatistics = VuriMakeDirectoryStatistics<VuriResponderStatistics>;

}  // namespace _zyr::driver::mkd
