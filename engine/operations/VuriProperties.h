#pragma once

#include <cstdint>
#include <string>

struct SEFOLogHandler;

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::_session {
class VuriSessionDriver;
}

namespace _zyr::driver {

using _session::VuriSessionDriver;
class VuriStringConverter;

// The settings of one driver half, made once by _setup from the endpoint's
// property set and the session driver before the workers start, read-only
// afterwards. Every field is 0, false or empty until then.
class VuriProperties {
public:
    VuriProperties() = default;
    virtual ~VuriProperties();

    virtual bool useFileLock() const { return _useFileLock; }
    virtual uint32_t getFileLocksRetries() const { return _fileLockRetries; }
    virtual uint32_t getFileLocksRetryInterval() const { return _fileLockRetryInterval; }
    virtual bool useAtomicLikeSaving() const { return _atomicLikeSaving.use; }
    virtual const std::string& getAtomicLikeSavingPrefix() const { return _atomicLikeSaving.prefix; }
    virtual const std::string& getAtomicLikeSavingSuffix() const { return _atomicLikeSaving.suffix; }
    virtual uint16_t getAtomicLikeSavingRandomPrefixLength() const { return _atomicLikeSaving.randomPrefixLength; }
    virtual uint16_t getAtomicLikeSavingRandomSuffixLength() const { return _atomicLikeSaving.randomSuffixLength; }
    virtual const std::string& getAtomicLikeSavingTemporaryDirectory() const {
        return _atomicLikeSaving.temporaryDirectory;
    }
    virtual const std::string& getAtomicLikeSavingPartialDirectory() const {
        return _atomicLikeSaving.partialDirectory;
    }
    virtual int64_t getAtomicLikeSavingThreshold() const { return _atomicLikeSaving.threshold; }
    virtual bool getAtomicLikeSavingKeepOnAbort() const { return _atomicLikeSaving.keepOnAbort; }
    virtual bool getAtomicLikeSavingKeepOnPartialDirectory() const { return _atomicLikeSaving.keepOnPartialDirectory; }
    virtual bool isAtomicLikeSavingRejectOverwriteRequest() const { return _atomicLikeSaving.rejectOverwriteRequest; }
    virtual bool isUsingSessionSecurity() const { return _usingSessionSecurity; }
    virtual bool isUsingPrivilegeSeparation() const { return _usingPrivilegeSeparation; }
    // Handles of the logging facade, not owned.
    virtual SEFOLogHandler* getOutputLogHandler() const { return _outputLogHandler; }
    virtual SEFOLogHandler* getCallbackScriptParameterOutputLogHandler() const { return _parameterOutputLogHandler; }
    virtual SEFOLogHandler* getCallbackScriptOutputOutputLogHandler() const { return _outputOutputLogHandler; }

    uint64_t getInitialHeaderBlockSize() const { return _initialHeaderBlockSize; }
    uint64_t getInitialContentBlockSize() const { return _initialContentBlockSize; }
    uint64_t getMaximumHeaderBlockSize() const { return _maximumHeaderBlockSize; }
    uint64_t getMaximumContentBlockSize() const { return _maximumContentBlockSize; }
    uint32_t getMaximumNumberOfFilesOnce() const { return _maximumNumberOfFilesOnce; }
    bool isAvailableForInteraction() const { return _availableForInteraction; }

    // Fills every setting; a null session driver throws
    // SefoNullPointerException. The converter is not used.
    void _setup(VuriSessionDriver* sessionDriver, const _zyr::node::ZyrnProperties& properties,
                const VuriStringConverter* converter);
    // Random lengths of 0 become 6.
    void _updateAtomicLikeSaving(bool use, const std::string& prefix, const std::string& suffix,
                                 uint16_t randomPrefixLength, uint16_t randomSuffixLength,
                                 const std::string& temporaryDirectory, const std::string& partialDirectory,
                                 int64_t threshold, bool keepOnAbort, bool keepOnPartialDirectory);
    // Asks the session driver to prepare the callback script's logs and takes
    // their handles; null throws SefoNullPointerException.
    void _prepareCallbackResources(VuriSessionDriver* sessionDriver);
    // Lowers block sizes above the buffer size, and initial sizes above their
    // maximum, each with a warning.
    void _roundBlockSizes(uint64_t bufferSize);

private:
    struct AtomicLikeSaving {
        bool use = false;
        std::string prefix;
        std::string suffix;
        uint16_t randomPrefixLength = 0;
        uint16_t randomSuffixLength = 0;
        std::string temporaryDirectory;
        std::string partialDirectory;
        int64_t threshold = 0;
        bool keepOnAbort = false;
        bool keepOnPartialDirectory = false;
        bool rejectOverwriteRequest = false;
    };

    uint64_t _initialHeaderBlockSize = 0;
    uint64_t _initialContentBlockSize = 0;
    uint64_t _maximumHeaderBlockSize = 0;
    uint64_t _maximumContentBlockSize = 0;
    uint32_t _maximumNumberOfFilesOnce = 0;
    bool _availableForInteraction = false;
    bool _useFileLock = false;
    uint32_t _fileLockRetries = 0;
    uint32_t _fileLockRetryInterval = 0;
    AtomicLikeSaving _atomicLikeSaving;
    bool _usingSessionSecurity = false;
    bool _usingPrivilegeSeparation = false;
    SEFOLogHandler* _outputLogHandler = nullptr;
    SEFOLogHandler* _parameterOutputLogHandler = nullptr;
    SEFOLogHandler* _outputOutputLogHandler = nullptr;
};

}  // namespace _zyr::driver
