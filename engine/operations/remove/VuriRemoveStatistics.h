#pragma once

#include <cstdint>

#include "engine/operations/statistics/VuriConversionStatistics.h"

namespace _zyr::driver::remove {

// What one half of a remove counted of its entries, besides the base's
// name conversions: how many were completed (and how many of those were
// directories), rejected and in error. Base is the side's conversion
// statistics.
template <class Base>
class VuriRemoveStatistics : public Base {
public:
    void update(uint64_t completed, uint64_t directories, uint64_t rejected, uint64_t error) {
        _completed = completed;
        _directories = directories;
        _rejected = rejected;
        _error = error;
    }
    uint64_t getNumberOfFilesCompleted() const { return _completed; }
    uint64_t getNumberOfDirectoriesInFilesCompleted() const { return _directories; }
    uint64_t getNumberOfFilesRejected() const { return _rejected; }
    uint64_t getNumberOfFilesError() const { return _error; }
    // The counts are read, not printed.
    void printToStd() const override {}

private:
    uint64_t _completed = 0;
    uint64_t _directories = 0;
    uint64_t _rejected = 0;
    uint64_t _error = 0;
};

using VuriRemoveInitiatorStatistics = VuriRemoveStatistics<VuriInitiatorStatistics>;
using VuriRemoveResponderStatistics = VuriRemoveStatistics<VuriResponderStatistics>;

}  // namespace _zyr::driver::remove
