#include "engine/operations/VuriProperties.h"

#include "engine/operations/driver/VuriSessionDriver.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver {

namespace {
constexpr const char* kClazz = "_zyr::driver::VuriProperties";
constexpr uint16_t kDefaultRandomLength = 6;

// Lowers value to limit with a warning naming what was lowered to what.
void lowerTo(uint64_t& value, uint64_t limit, const char* format, int line) {
    if (value > limit) {
        _SEFOLogWarn(kClazz, 0, line, format, static_cast<unsigned long long>(value),
                     static_cast<unsigned long long>(limit));
        value = limit;
    }
}
}  // namespace

VuriProperties::~VuriProperties() = default;

void VuriProperties::_setup(VuriSessionDriver* sessionDriver, const _zyr::node::ZyrnProperties& properties,
                            const VuriStringConverter* /*converter*/) {
    if (sessionDriver == nullptr) {
        throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__, "The given session driver is null.");
    }
    _initialHeaderBlockSize = properties.getInitialHeaderBlockSize();
    _initialContentBlockSize = properties.getInitialContentBlockSize();
    _maximumHeaderBlockSize = properties.getMaximumHeaderBlockSize();
    _maximumContentBlockSize = properties.getMaximumContentBlockSize();
    _maximumNumberOfFilesOnce = properties.getMaximumNumberOfFilesOnce();
    _availableForInteraction = sessionDriver->isAvailableForInteraction();
    _useFileLock = properties.isUseFileLock();
    _fileLockRetries = properties.getFileLockRetries();
    _fileLockRetryInterval = properties.getFileLockRetryInterval();
    _atomicLikeSaving.rejectOverwriteRequest = properties.isAtomicLikeSavingRejectOverwriteRequest();
    _updateAtomicLikeSaving(
        properties.isUseAtomicLikeSaving(), properties.getAtomicLikeSavingPrefix(),
        properties.getAtomicLikeSavingSuffix(), properties.getAtomicLikeSavingRandomPrefixLength(),
        properties.getAtomicLikeSavingRandomSuffixLength(), properties.getAtomicLikeSavingTemporaryDirectory(),
        properties.getAtomicLikeSavingPartialDirectory(), properties.getAtomicLikeSavingThreshold(),
        properties.getAtomicLikeSavingKeepOnAbort(), properties.getAtomicLikeSavingKeepOnPartialDirectory());
    _usingSessionSecurity = sessionDriver->isUsingSessionSecurity();
    _usingPrivilegeSeparation = sessionDriver->isUsingPrivilegeSeparation();
    _outputLogHandler = properties.getOutputLogHandler();
    if (sessionDriver->isUsingCallbackScript()) {
        _prepareCallbackResources(sessionDriver);
    }
    _roundBlockSizes(sessionDriver->getBufferSize());
    _SEFOLogDebug(kClazz, 0, __LINE__,
                  "setup init_block=%llu/%llu, max_block=%llu/%llu, max_num_files=%u, avail_interaction=%d, "
                  "outlog_handler=%p",
                  static_cast<unsigned long long>(_initialHeaderBlockSize),
                  static_cast<unsigned long long>(_initialContentBlockSize),
                  static_cast<unsigned long long>(_maximumHeaderBlockSize),
                  static_cast<unsigned long long>(_maximumContentBlockSize), _maximumNumberOfFilesOnce,
                  _availableForInteraction ? 1 : 0, static_cast<void*>(_outputLogHandler));
}

void VuriProperties::_updateAtomicLikeSaving(bool use, const std::string& prefix, const std::string& suffix,
                                             uint16_t randomPrefixLength, uint16_t randomSuffixLength,
                                             const std::string& temporaryDirectory, const std::string& partialDirectory,
                                             int64_t threshold, bool keepOnAbort, bool keepOnPartialDirectory) {
    AtomicLikeSaving& a = _atomicLikeSaving;
    a.use = use;
    a.prefix = prefix;
    a.suffix = suffix;
    a.randomPrefixLength = randomPrefixLength != 0 ? randomPrefixLength : kDefaultRandomLength;
    a.randomSuffixLength = randomSuffixLength != 0 ? randomSuffixLength : kDefaultRandomLength;
    a.temporaryDirectory = temporaryDirectory;
    a.partialDirectory = partialDirectory;
    a.threshold = threshold;
    a.keepOnAbort = keepOnAbort;
    a.keepOnPartialDirectory = keepOnPartialDirectory;
    _SEFOLogDebug(kClazz, 0, __LINE__,
                  "update_als %d, prefix=%s(%lu), suffix=%s(%lu), temp_dir=%s, part_dir=%s, threshold=%lld, "
                  "keep_on_abort=%d, keep_on_part_dir=%d, reject_ow_req=%d.",
                  a.use ? 1 : 0, a.prefix.c_str(), static_cast<unsigned long>(a.randomPrefixLength), a.suffix.c_str(),
                  static_cast<unsigned long>(a.randomSuffixLength), a.temporaryDirectory.c_str(),
                  a.partialDirectory.c_str(), static_cast<long long>(a.threshold), a.keepOnAbort ? 1 : 0,
                  a.keepOnPartialDirectory ? 1 : 0, a.rejectOverwriteRequest ? 1 : 0);
}

void VuriProperties::_prepareCallbackResources(VuriSessionDriver* sessionDriver) {
    if (sessionDriver == nullptr) {
        throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__, "The given session driver is null.");
    }
    sessionDriver->prepareCallbackResources();
    _parameterOutputLogHandler = sessionDriver->getCallbackScriptParameterOutputLogHandler();
    _outputOutputLogHandler = sessionDriver->getCallbackScriptOutputOutputLogHandler();
}

void VuriProperties::_roundBlockSizes(uint64_t bufferSize) {
    lowerTo(_initialContentBlockSize, bufferSize,
            "Rounding the initial content block size (%llu bytes) to %llu bytes of the buffer size.", __LINE__);
    lowerTo(_maximumContentBlockSize, bufferSize,
            "Rounding the maximum content block size (%llu bytes) to %llu bytes of the buffer size.", __LINE__);
    lowerTo(_initialHeaderBlockSize, bufferSize,
            "Rounding the initial header block size (%llu bytes) to %llu bytes of the buffer size.", __LINE__);
    lowerTo(_maximumHeaderBlockSize, bufferSize,
            "Rounding the maximum header block size (%llu bytes) to %llu bytes of the buffer size.", __LINE__);
    lowerTo(_initialContentBlockSize, _maximumContentBlockSize,
            "Rounding the initial content block size (%llu bytes) to %llu bytes of the maximum content block size.",
            __LINE__);
    lowerTo(_initialHeaderBlockSize, _maximumHeaderBlockSize,
            "Rounding the initial header block size (%llu bytes) to %llu bytes of the maximum header block size.",
            __LINE__);
}

}  // namespace _zyr::driver
