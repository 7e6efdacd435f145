#pragma once

#include <time.h>

#include <cstdint>
#include <optional>
#include <string>

#include "engine/tools-api/_prop/ZyrPropertyMacros.h"

namespace zyr::_prop {

// The plain settings every operation shares: type, field, getter, setter,
// default. None is checked.
#define ZYR_OPERATION_OPTIONS(OPT)                                                                            \
    OPT(uint64_t, bufferSize, getBufferSize, setBufferSize, 1073741824)                                       \
    OPT(int64_t, maximumFileSizeToSend, getMaximumFileSizeToSend, setMaximumFileSizeToSend, -1)               \
    OPT(int64_t, maximumFileSizeToRecv, getMaximumFileSizeToRecv, setMaximumFileSizeToRecv, -1)               \
    OPT(uint64_t, initialHeaderBlockSize, getInitialHeaderBlockSize, setInitialHeaderBlockSize, 4096)         \
    OPT(uint64_t, initialContentBlockSize, getInitialContentBlockSize, setInitialContentBlockSize, 524288)    \
    OPT(uint64_t, maximumHeaderBlockSize, getMaximumHeaderBlockSize, setMaximumHeaderBlockSize, 10485760)     \
    OPT(uint64_t, maximumContentBlockSize, getMaximumContentBlockSize, setMaximumContentBlockSize, 104857600) \
    OPT(uint32_t, maximumNumberOfFilesOnce, getMaximumNumberOfFilesOnce, setMaximumNumberOfFilesOnce, 50)     \
    OPT(bool, useFileLock, isUseFileLock, setUseFileLock, true)                                               \
    OPT(uint32_t, fileLockRetries, getFileLockRetries, setFileLockRetries, 0)                                 \
    OPT(uint32_t, fileLockRetryInterval, getFileLockRetryInterval, setFileLockRetryInterval, 3)               \
    OPT(bool, atomicLikeSavingOverwriteTemporaryFile, isAtomicLikeSavingOverwriteTemporaryFile,               \
        setAtomicLikeSavingOverwriteTemporaryFile, false)                                                     \
    OPT(bool, noContentTransmission, getNoContentTransmission, setNoContentTransmission, false)               \
    OPT(bool, validateDocumentPointInCanonical, isValidateDocumentPointInCanonical,                           \
        setValidateDocumentPointInCanonical, false)                                                           \
    OPT(int32_t, runTimeLimitation, getRunTimeLimitation, setRunTimeLimitation, -1)

// The eleven values of atomic-like saving, set together.
struct ZyrAtomicLikeSaving {
    bool use = false;
    bool exchange = false;
    std::string prefix = "NONE";
    std::string suffix = ".tmp";
    uint16_t randomPrefixLength = 6;
    uint16_t randomSuffixLength = 6;
    std::string temporaryDirectory;
    std::string partialDirectory;
    int64_t threshold = 102400;
    bool keepOnAbort = false;
    bool keepOnPartialDirectory = false;
};

// The store of the settings every operation shares, the base of each
// operation's store. Nothing is checked; copies are deep.
class ZyrOperationProperties {
public:
    ZyrOperationProperties() = default;
    ZyrOperationProperties(const ZyrOperationProperties&) = default;
    ZyrOperationProperties& operator=(const ZyrOperationProperties&) = default;
    virtual ~ZyrOperationProperties() = default;

    ZYR_OPERATION_OPTIONS(ZYR_PROP_ACCESSORS)

    bool isUseAtomicLikeSaving() const { return _saving.use; }
    bool getExchangeAtomicLikeSavingParameters() const { return _saving.exchange; }
    const std::string& getAtomicLikeSavingPrefix() const { return _saving.prefix; }
    const std::string& getAtomicLikeSavingSuffix() const { return _saving.suffix; }
    uint16_t getAtomicLikeSavingRandomPrefixLength() const { return _saving.randomPrefixLength; }
    uint16_t getAtomicLikeSavingRandomSuffixLength() const { return _saving.randomSuffixLength; }
    const std::string& getAtomicLikeSavingTemporaryDirectory() const { return _saving.temporaryDirectory; }
    const std::string& getAtomicLikeSavingPartialDirectory() const { return _saving.partialDirectory; }
    int64_t getAtomicLikeSavingThreshold() const { return _saving.threshold; }
    bool getAtomicLikeSavingKeepOnAbort() const { return _saving.keepOnAbort; }
    bool getAtomicLikeSavingKeepOnPartialDirectory() const { return _saving.keepOnPartialDirectory; }
    void setAtomicLikeSaving(bool use, bool exchange, const std::string& prefix, const std::string& suffix,
                             uint16_t randomPrefixLength, uint16_t randomSuffixLength,
                             const std::string& temporaryDirectory, const std::string& partialDirectory,
                             int64_t threshold, bool keepOnAbort, bool keepOnPartialDirectory) {
        _saving = {use,
                   exchange,
                   prefix,
                   suffix,
                   randomPrefixLength,
                   randomSuffixLength,
                   temporaryDirectory,
                   partialDirectory,
                   threshold,
                   keepOnAbort,
                   keepOnPartialDirectory};
    }

    bool isNoApplicationIO() const { return _noApplicationIO; }
    uint32_t getNoApplicationIONumberOfFiles() const { return _noApplicationIONumberOfFiles; }
    int64_t getNoApplicationIOFileSize() const { return _noApplicationIOFileSize; }
    uint32_t getNoApplicationIOTimeToMeasureInSec() const { return _noApplicationIOTimeToMeasure; }
    bool isNoApplicationIOReadingDevZero() const { return _noApplicationIODevZero; }
    bool isNoApplicationIOReadingDevZeroViaMmap() const { return _noApplicationIODevZeroMmap; }
    void setNoApplicationIO(bool on, uint32_t numberOfFiles, int64_t fileSize, uint32_t timeToMeasureInSec,
                            bool devZero, bool devZeroViaMmap) {
        _noApplicationIO = on;
        _noApplicationIONumberOfFiles = numberOfFiles;
        _noApplicationIOFileSize = fileSize;
        _noApplicationIOTimeToMeasure = timeToMeasureInSec;
        _noApplicationIODevZero = devZero;
        _noApplicationIODevZeroMmap = devZeroViaMmap;
    }

    // False, leaving out as it is, when out is null or no time is set.
    bool queryRunUntil(struct tm* out) const;
    // Null removes the time; the store keeps its own copy.
    void setRunUntil(const struct tm* time);

private:
    ZYR_OPERATION_OPTIONS(ZYR_PROP_FIELD)
    ZyrAtomicLikeSaving _saving;
    bool _noApplicationIO = false;
    uint32_t _noApplicationIONumberOfFiles = 0;
    int64_t _noApplicationIOFileSize = 0;
    uint32_t _noApplicationIOTimeToMeasure = 0;
    bool _noApplicationIODevZero = false;
    bool _noApplicationIODevZeroMmap = false;
    std::optional<struct tm> _runUntil;
};

}  // namespace zyr::_prop
