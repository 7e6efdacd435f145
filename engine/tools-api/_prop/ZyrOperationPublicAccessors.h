#pragma once
// The common operation settings as the public settings classes over an
// operation store (terminal operation settings, command settings) offer
// them: each accessor forwards to the store that _checked() returns.
#include "engine/tools-api/_prop/ZyrOperationProperties.h"

#define ZYR_OPERATION_FORWARD(type, field, getter, setter, initial) \
    const type& getter() const {                                    \
        return _checked().getter();                                 \
    }                                                               \
    void setter(const type& value) {                                \
        _checked().setter(value);                                   \
    }

#define ZYR_OPERATION_PUBLIC_ACCESSORS                                                                        \
    ZYR_OPERATION_OPTIONS(ZYR_OPERATION_FORWARD)                                                              \
    bool isUseAtomicLikeSaving() const {                                                                      \
        return _checked().isUseAtomicLikeSaving();                                                            \
    }                                                                                                         \
    bool getExchangeAtomicLikeSavingParameters() const {                                                      \
        return _checked().getExchangeAtomicLikeSavingParameters();                                            \
    }                                                                                                         \
    const std::string& getAtomicLikeSavingPrefix() const {                                                    \
        return _checked().getAtomicLikeSavingPrefix();                                                        \
    }                                                                                                         \
    const std::string& getAtomicLikeSavingSuffix() const {                                                    \
        return _checked().getAtomicLikeSavingSuffix();                                                        \
    }                                                                                                         \
    uint16_t getAtomicLikeSavingRandomPrefixLength() const {                                                  \
        return _checked().getAtomicLikeSavingRandomPrefixLength();                                            \
    }                                                                                                         \
    uint16_t getAtomicLikeSavingRandomSuffixLength() const {                                                  \
        return _checked().getAtomicLikeSavingRandomSuffixLength();                                            \
    }                                                                                                         \
    const std::string& getAtomicLikeSavingTemporaryDirectory() const {                                        \
        return _checked().getAtomicLikeSavingTemporaryDirectory();                                            \
    }                                                                                                         \
    const std::string& getAtomicLikeSavingPartialDirectory() const {                                          \
        return _checked().getAtomicLikeSavingPartialDirectory();                                              \
    }                                                                                                         \
    int64_t getAtomicLikeSavingThreshold() const {                                                            \
        return _checked().getAtomicLikeSavingThreshold();                                                     \
    }                                                                                                         \
    bool getAtomicLikeSavingKeepOnAbort() const {                                                             \
        return _checked().getAtomicLikeSavingKeepOnAbort();                                                   \
    }                                                                                                         \
    bool getAtomicLikeSavingKeepOnPartialDirectory() const {                                                  \
        return _checked().getAtomicLikeSavingKeepOnPartialDirectory();                                        \
    }                                                                                                         \
    void setAtomicLikeSaving(bool use, bool exchange, const std::string& prefix, const std::string& suffix,   \
                             uint16_t randomPrefixLength, uint16_t randomSuffixLength,                        \
                             const std::string& temporaryDirectory, const std::string& partialDirectory,      \
                             int64_t threshold, bool keepOnAbort, bool keepOnPartialDirectory) {              \
        _checked().setAtomicLikeSaving(use, exchange, prefix, suffix, randomPrefixLength, randomSuffixLength, \
                                       temporaryDirectory, partialDirectory, threshold, keepOnAbort,          \
                                       keepOnPartialDirectory);                                               \
    }                                                                                                         \
    bool isNoApplicationIO() const {                                                                          \
        return _checked().isNoApplicationIO();                                                                \
    }                                                                                                         \
    uint32_t getNoApplicationIONumberOfFiles() const {                                                        \
        return _checked().getNoApplicationIONumberOfFiles();                                                  \
    }                                                                                                         \
    int64_t getNoApplicationIOFileSize() const {                                                              \
        return _checked().getNoApplicationIOFileSize();                                                       \
    }                                                                                                         \
    uint32_t getNoApplicationIOTimeToMeasureInSec() const {                                                   \
        return _checked().getNoApplicationIOTimeToMeasureInSec();                                             \
    }                                                                                                         \
    bool queryRunUntil(struct tm* out) const {                                                                \
        return _checked().queryRunUntil(out);                                                                 \
    }                                                                                                         \
    void setRunUntil(const struct tm* time) {                                                                 \
        _checked().setRunUntil(time);                                                                         \
    }
