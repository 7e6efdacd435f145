#pragma once

#include <cstdint>

#include "engine/operations/statistics/VuriConversionStatistics.h"

namespace _zyr::driver::renamelink {

// What one half of a rename or link counted of its files, besides the
// base's name conversions: how many were completed, rejected and in error.
// Base is the side's conversion statistics.
template <class Base>
class VuriRenameLinkStatistics : public Base {
public:
    void update(uint64_t completed, uint64_t rejected, uint64_t error) {
        _completed = completed;
        _rejected = rejected;
        _error = error;
    }
    uint64_t getNumberOfFilesCompleted() const { return _completed; }
    uint64_t getNumberOfFilesRejected() const { return _rejected; }
    uint64_t getNumberOfFilesError() const { return _error; }
    // The counts are read, not printed.
    void printToStd() const override {}

protected:
    void _queryFiles(VuriRenameLinkStatistics& other) const { other.update(_completed, _rejected, _error); }

private:
    uint64_t _completed = 0;
    uint64_t _rejected = 0;
    uint64_t _error = 0;
};

// The owning half's.
class VuriRenameLinkInitiatorStatistics : public VuriRenameLinkStatistics<VuriInitiatorStatistics> {
public:
    // The conversions and the files' counts into other.
    void query(VuriRenameLinkInitiatorStatistics& other) const {
        static_cast<VuriInitiatorStatistics&>(other) = *this;
        _queryFiles(other);
    }
};

// The requesting half's.
class VuriRenameLinkResponderStatistics : public VuriRenameLinkStatistics<VuriResponderStatistics> {
public:
    // The files' counts only: other's conversions stay as they were.
    void query(VuriRenameLinkResponderStatistics& other) const { _queryFiles(other); }
};

}  // namespace _zyr::driver::renamelink
