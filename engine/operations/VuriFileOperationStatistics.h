#pragma once

#include <cstdint>

#include "engine/operations/VuriConversionStatistics.h"

namespace _zyr::driver {

// What one half of a file operation (rename, link, remove) counted of its
// files, besides the base's name conversions: how many were completed (and
// how many of those were directories), rejected and in error. Base is the
// side's conversion statistics.
template <class Base>
class VuriFileOperationStatistics : public Base {
public:
    void update(uint64_t completed, uint64_t rejected, uint64_t error) {
        _completed = completed;
        _rejected = rejected;
        _error = error;
    }
    void updateDirectories(uint64_t directories) { _directories = directories; }
    uint64_t getNumberOfFilesCompleted() const { return _completed; }
    uint64_t getNumberOfDirectoriesInFilesCompleted() const { return _directories; }
    uint64_t getNumberOfFilesRejected() const { return _rejected; }
    uint64_t getNumberOfFilesError() const { return _error; }
    // The counts are read, not printed.
    void printToStd() const override {}

protected:
    void _queryFiles(VuriFileOperationStatistics& other) const {
        other.update(_completed, _rejected, _error);
        other.updateDirectories(_directories);
    }

private:
    uint64_t _completed = 0;
    uint64_t _directories = 0;
    uint64_t _rejected = 0;
    uint64_t _error = 0;
};

// The owning half's.
class VuriFileOperationInitiatorStatistics : public VuriFileOperationStatistics<VuriInitiatorStatistics> {
public:
    // The conversions and the files' counts into other.
    void query(VuriFileOperationInitiatorStatistics& other) const {
        static_cast<VuriInitiatorStatistics&>(other) = *this;
        _queryFiles(other);
    }
};

// The requesting half's.
class VuriFileOperationResponderStatistics : public VuriFileOperationStatistics<VuriResponderStatistics> {
public:
    // The files' counts only: other's conversions stay as they were.
    void query(VuriFileOperationResponderStatistics& other) const { _queryFiles(other); }
};

}  // namespace _zyr::driver
