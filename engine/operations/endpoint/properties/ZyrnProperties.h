/*
 * Keeps the options of an operation in one object: the plain values sit in a single nested struct,
 * the document roots in a separate vector of owned heap entries. Setters write straight into that
 * storage and getters read from it, without locking, range checks or comparison between related
 * values. Copying assigns the struct as a whole and rebuilds the entries, so the copy shares no
 * entry with its source. References and pointers handed out by getters refer to the stored data,
 * and they follow or lose it when the set is changed, reloaded or destroyed.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/document-roots/ZyrnDocumentRootProperty.h"
#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

// The declaration is enough here because the handler is only stored and returned as a pointer.
struct SEFOLogHandler;

namespace _zyr::util {
// Used only by reference in this header; the source file includes the full definition.
class ZyruStatisticsRecorderDefaultParameters;
}

namespace _zyr::node {

// The settings that both sides of every operation share. A plain value
// object: the tools API fills it, the endpoint, the session set-up and the
// driver halves read it. Setters store what they are given; the meaning of a
// value belongs to the code that reads it. The set owns its document-root
// entries. Copies (copy constructor, operator=, load, createClone) are deep.
class ZyrnProperties : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    // Starts with the defaults written in Settings and with no document roots.
    ZyrnProperties() = default;
    // Written by hand because a vector of unique_ptr cannot be copied implicitly. Declaring the
    // copy operations also means there are no implicit moves, so std::move on a set still makes a
    // deep copy.
    ZyrnProperties(const ZyrnProperties& other);
    // Destroys the target's document roots before copying, so pointers obtained earlier from its
    // getDocumentRootProperty are no longer valid. Assigning a set to itself changes nothing.
    ZyrnProperties& operator=(const ZyrnProperties& other);
    ~ZyrnProperties() override;

    // All three refuse with ZyrInterProcessException and leave the set
    // unchanged.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    // A new heap copy of the same class, owned by the caller.
    virtual ZyrnProperties* createClone() const;

    virtual void setApplicationName(const std::string& name) { _s.applicationName = name; }
    // Hands out the stored string, not a copy. A later setApplicationName, load or assignment
    // changes what the caller sees through the reference, and it must not be used after the set is
    // destroyed.
    virtual const std::string& getApplicationName() const { return _s.applicationName; }

    // Lists keep the order of the calls and duplicates; a getter's index at
    // or beyond the count throws std::out_of_range.
    virtual void addCharacterTransferEncoding(const std::string& name) {
        // Growing the vector may move its strings, so a reference taken from the matching getter
        // should not be held across another add. No public call removes a single name; a list
        // shrinks only when load or assignment replaces it.
        _s.characterTransferEncodings.push_back(name);
    }
    virtual uint32_t getNumberOfCharacterTransferEncodings() const {
        // The count is narrowed to the index type of the getter, so a loop from 0 up to the count
        // fits. After two adds the count is 2 and the valid indexes are 0 and 1.
        return static_cast<uint32_t>(_s.characterTransferEncodings.size());
    }
    virtual const std::string& getCharacterTransferEncoding(uint32_t index) const {
        return _s.characterTransferEncodings.at(index);
    }
    // Digest and crypt names live in separate lists with their own counts, so an index from one
    // says nothing about the other.
    virtual void addDigestMethod(const std::string& name) { _s.digestMethods.push_back(name); }
    virtual uint32_t getNumberOfDigestMethod() const { return static_cast<uint32_t>(_s.digestMethods.size()); }
    virtual const std::string& getDigestMethod(uint32_t index) const { return _s.digestMethods.at(index); }
    virtual void addCryptMethod(const std::string& name) { _s.cryptMethods.push_back(name); }
    virtual uint32_t getNumberOfCryptMethod() const { return static_cast<uint32_t>(_s.cryptMethods.size()); }
    virtual const std::string& getCryptMethod(uint32_t index) const { return _s.cryptMethods.at(index); }

    // -1: not set.
    virtual void setBandwidthLimitationSend(int64_t limit) { _s.bandwidthLimitationSend = limit; }
    virtual int64_t getBandwidthLimitationSend() const { return _s.bandwidthLimitationSend; }
    virtual void setBandwidthLimitationRecv(int64_t limit) { _s.bandwidthLimitationRecv = limit; }
    virtual int64_t getBandwidthLimitationRecv() const { return _s.bandwidthLimitationRecv; }
    // Stored apart from the pair above and not compared with it: a limit of 1000 there and 2000
    // here are both kept and returned as given.
    virtual void setBandwidthLimitationSendConnection(int64_t limit) { _s.bandwidthLimitationSendConnection = limit; }
    virtual int64_t getBandwidthLimitationSendConnection() const { return _s.bandwidthLimitationSendConnection; }
    virtual void setBandwidthLimitationRecvConnection(int64_t limit) { _s.bandwidthLimitationRecvConnection = limit; }
    virtual int64_t getBandwidthLimitationRecvConnection() const { return _s.bandwidthLimitationRecvConnection; }
    // The thread counts are unsigned and start at 0, so the -1 of the limits above has no meaning
    // here: passing -1 would be stored as 4294967295.
    virtual void setMaximumConcurrentThread(uint32_t n) { _s.maximumConcurrentThread = n; }
    virtual uint32_t getMaximumConcurrentThread() const { return _s.maximumConcurrentThread; }
    virtual void setMaximumAssignThreadKelv(uint32_t n) { _s.maximumAssignThreadKelv = n; }
    virtual uint32_t getMaximumAssignThreadKelv() const { return _s.maximumAssignThreadKelv; }
    // Also unsigned with a default of 0, which is the only value a reader can take as a sign that
    // no size was given.
    virtual void setBufferSize(uint64_t size) { _s.bufferSize = size; }
    virtual uint64_t getBufferSize() const { return _s.bufferSize; }
    // -1: not set.
    virtual void setMaximumFileSizeToSend(int64_t size) { _s.maximumFileSizeToSend = size; }
    virtual int64_t getMaximumFileSizeToSend() const { return _s.maximumFileSizeToSend; }
    virtual void setMaximumFileSizeToRecv(int64_t size) { _s.maximumFileSizeToRecv = size; }
    virtual int64_t getMaximumFileSizeToRecv() const { return _s.maximumFileSizeToRecv; }

    // The initial and maximum block sizes are independent values. An initial size of 4096 beside a
    // maximum of 1024 is accepted, so code that needs the initial size to be the smaller one has
    // to compare them itself.
    virtual uint64_t getInitialHeaderBlockSize() const { return _s.initialHeaderBlockSize; }
    virtual void setInitialHeaderBlockSize(uint64_t size) { _s.initialHeaderBlockSize = size; }
    virtual uint64_t getInitialContentBlockSize() const { return _s.initialContentBlockSize; }
    virtual void setInitialContentBlockSize(uint64_t size) { _s.initialContentBlockSize = size; }
    virtual uint64_t getMaximumHeaderBlockSize() const { return _s.maximumHeaderBlockSize; }
    virtual void setMaximumHeaderBlockSize(uint64_t size) { _s.maximumHeaderBlockSize = size; }
    virtual uint64_t getMaximumContentBlockSize() const { return _s.maximumContentBlockSize; }
    virtual void setMaximumContentBlockSize(uint64_t size) { _s.maximumContentBlockSize = size; }
    virtual uint32_t getMaximumNumberOfFilesOnce() const { return _s.maximumNumberOfFilesOnce; }
    virtual void setMaximumNumberOfFilesOnce(uint32_t n) { _s.maximumNumberOfFilesOnce = n; }
    // The number is returned exactly as it was set, with no unit conversion, so the caller and the
    // reader must agree on the unit.
    virtual uint32_t getTransportTimeout() const { return _s.transportTimeout; }
    virtual void setTransportTimeout(uint32_t timeout) { _s.transportTimeout = timeout; }
    // Switching the lock off leaves the retry count and interval in place, and they apply again
    // unchanged if it is switched back on.
    virtual bool isUseFileLock() const { return _s.useFileLock; }
    virtual void setUseFileLock(bool use) { _s.useFileLock = use; }
    virtual uint32_t getFileLockRetries() const { return _s.fileLockRetries; }
    virtual void setFileLockRetries(uint32_t retries) { _s.fileLockRetries = retries; }
    virtual uint32_t getFileLockRetryInterval() const { return _s.fileLockRetryInterval; }
    virtual void setFileLockRetryInterval(uint32_t interval) { _s.fileLockRetryInterval = interval; }

    // These twelve values have getters of their own but one common setter. To change a single
    // value, a caller passes the other eleven back from the getters; giving a string its own
    // stored value this way is harmless, as std::string copes with self-assignment.
    virtual bool isUseAtomicLikeSaving() const { return _s.useAtomicLikeSaving; }
    virtual bool getExchangeAtomicLikeSavingParameters() const { return _s.exchangeAtomicLikeSavingParameters; }
    virtual const std::string& getAtomicLikeSavingPrefix() const { return _s.atomicLikeSavingPrefix; }
    virtual const std::string& getAtomicLikeSavingSuffix() const { return _s.atomicLikeSavingSuffix; }
    // The random lengths are 16 bits wide: 65535 is the largest that fits, and 65536 converted to
    // this type arrives as 0.
    virtual uint16_t getAtomicLikeSavingRandomPrefixLength() const { return _s.atomicLikeSavingRandomPrefixLength; }
    virtual uint16_t getAtomicLikeSavingRandomSuffixLength() const { return _s.atomicLikeSavingRandomSuffixLength; }
    virtual const std::string& getAtomicLikeSavingTemporaryDirectory() const {
        return _s.atomicLikeSavingTemporaryDirectory;
    }
    virtual const std::string& getAtomicLikeSavingPartialDirectory() const {
        return _s.atomicLikeSavingPartialDirectory;
    }
    // Signed and 0 by default, so 0 cannot be told apart from a threshold that was never set.
    virtual int64_t getAtomicLikeSavingThreshold() const { return _s.atomicLikeSavingThreshold; }
    virtual bool getAtomicLikeSavingKeepOnAbort() const { return _s.atomicLikeSavingKeepOnAbort; }
    virtual bool getAtomicLikeSavingKeepOnPartialDirectory() const { return _s.atomicLikeSavingKeepOnPartialDirectory; }
    virtual bool isAtomicLikeSavingRejectOverwriteRequest() const { return _s.atomicLikeSavingRejectOverwriteRequest; }
    // The twelve atomic-like saving settings at once, in the getters' order.
    virtual void setAtomicLikeSaving(bool use, bool exchangeParameters, const std::string& prefix,
                                     const std::string& suffix, uint16_t randomPrefixLength,
                                     uint16_t randomSuffixLength, const std::string& temporaryDirectory,
                                     const std::string& partialDirectory, int64_t threshold, bool keepOnAbort,
                                     bool keepOnPartialDirectory, bool rejectOverwriteRequest);

    // A new entry owned by the set, appended at the end.
    virtual void addDocumentRootProperty(const std::string& name, const std::string& path, bool homeIsolation,
                                         bool canRead, bool canWrite, bool canOverwrite, bool canDelete);
    virtual uint32_t getNumberOfDocumentRootProperties() const { return static_cast<uint32_t>(_documentRoots.size()); }
    // The stored entry itself, still owned by the set; std::out_of_range at
    // or beyond the count.
    virtual ZyrnDocumentRootProperty* getDocumentRootProperty(uint32_t index) const {
        // The entry comes back modifiable even from a const set, because constness does not pass
        // through the unique_ptr. The pointer survives further adds, since only the owning
        // pointers move when the vector grows, but not load, assignment or destruction of the set.
        // The caller must not delete it.
        return _documentRoots.at(index).get();
    }

    // The two server certificate flags are set separately; turning one on does not turn on the
    // other, and both start as false.
    virtual void setRequireServerCertSecurity(bool require) { _s.requireServerCertSecurity = require; }
    virtual bool isRequireServerCertSecurity() const { return _s.requireServerCertSecurity; }
    virtual void setRejectFallbackServerCertSecurity(bool reject) { _s.rejectFallbackServerCertSecurity = reject; }
    virtual bool isRejectFallbackServerCertSecurity() const { return _s.rejectFallbackServerCertSecurity; }
    virtual bool isOCSPRevocationEnabled() const { return _s.ocspRevocationEnabled; }
    virtual void setOCSPRevocationEnabled(bool enabled) { _s.ocspRevocationEnabled = enabled; }
    // The authentication flags do not exclude one another, so several may be true at the same
    // time. All start as false, which means a fresh set has none of these methods switched on.
    virtual bool isLocalPasswordAuthentication() const { return _s.localPasswordAuthentication; }
    virtual void setLocalPasswordAuthentication(bool use) { _s.localPasswordAuthentication = use; }
    virtual bool isPamAuthentication() const { return _s.pamAuthentication; }
    virtual void setPamAuthentication(bool use) { _s.pamAuthentication = use; }
    virtual bool isWinLogonUserAuthentication() const { return _s.winLogonUserAuthentication; }
    virtual void setWinLogonUserAuthentication(bool use) { _s.winLogonUserAuthentication = use; }
    virtual bool isPubKeyAuthentication() const { return _s.pubKeyAuthentication; }
    virtual void setPubKeyAuthentication(bool use) { _s.pubKeyAuthentication = use; }
    // Kept apart from the flag that enables public key authentication: setting this one alone
    // leaves isPubKeyAuthentication false.
    virtual bool isPubKeyAuthenticationPrior() const { return _s.pubKeyAuthenticationPrior; }
    virtual void setPubKeyAuthenticationPrior(bool prior) { _s.pubKeyAuthenticationPrior = prior; }

    virtual const std::string& getStatisticsLogPath() const { return _s.statisticsLogPath; }
    virtual void setStatisticsLogPath(const std::string& path) { _s.statisticsLogPath = path; }
    virtual bool isStatisticsLogApplication() const { return _s.application.record; }
    // Changes only whether to record. The rolling values are set by their own call, so the two
    // calls may come in either order and neither undoes the other.
    virtual void setStatisticsLogApplication(bool record) { _s.application.record = record; }
    virtual bool isStatisticsLogApplicationRollingInFileSize() const { return _s.application.rollingInFileSize; }
    virtual bool isStatisticsLogApplicationRollingInDatePattern() const { return _s.application.rollingInDatePattern; }
    virtual int64_t getStatisticsLogApplicationRollingFileSize() const { return _s.application.rollingFileSize; }
    virtual int32_t getStatisticsLogApplicationRollingFileSizeNumberOfbackups() const {
        return _s.application.numberOfBackups;
    }
    virtual const std::string& getStatisticsLogApplicationRollingDatePattern() const {
        return _s.application.datePattern;
    }
    // Replaces all five rolling values at once; there is no setter for a single one.
    virtual void setStatisticsLogApplicationRolling(bool inFileSize, bool inDatePattern, int64_t fileSize,
                                                    int32_t numberOfBackups, const std::string& datePattern) {
        _s.application.setRolling(inFileSize, inDatePattern, fileSize, numberOfBackups, datePattern);
    }
    // Exists for the application log only and therefore stands outside the Logging struct that
    // both logs share. loadRecordingProperties does not pass it on.
    virtual bool isStatisticsLogApplicationSecurityEx() const { return _s.statisticsLogApplicationSecurityEx; }
    virtual void setStatisticsLogApplicationSecurityEx(bool record) { _s.statisticsLogApplicationSecurityEx = record; }
    // The transport log uses the same struct as the application log but its own instance, so a
    // change to one leaves the other alone.
    virtual bool isStatisticsLogTransport() const { return _s.transport.record; }
    virtual void setStatisticsLogTransport(bool record) { _s.transport.record = record; }
    virtual bool isStatisticsLogTransportRollingInFileSize() const { return _s.transport.rollingInFileSize; }
    virtual bool isStatisticsLogTransportRollingInDatePattern() const { return _s.transport.rollingInDatePattern; }
    virtual int64_t getStatisticsLogTransportRollingFileSize() const { return _s.transport.rollingFileSize; }
    virtual int32_t getStatisticsLogTransportRollingFileSizeNumberOfbackups() const {
        return _s.transport.numberOfBackups;
    }
    virtual const std::string& getStatisticsLogTransportRollingDatePattern() const { return _s.transport.datePattern; }
    virtual void setStatisticsLogTransportRolling(bool inFileSize, bool inDatePattern, int64_t fileSize,
                                                  int32_t numberOfBackups, const std::string& datePattern) {
        _s.transport.setRolling(inFileSize, inDatePattern, fileSize, numberOfBackups, datePattern);
    }
    // Has no application counterpart, and like the system flag below it is not among the values
    // loadRecordingProperties hands to a recorder.
    virtual uint32_t getStatisticsLogTransportAmountOfCache() const { return _s.statisticsLogTransportAmountOfCache; }
    virtual void setStatisticsLogTransportAmountOfCache(uint32_t amount) {
        _s.statisticsLogTransportAmountOfCache = amount;
    }
    virtual bool isStatisticsLogSystem() const { return _s.statisticsLogSystem; }
    virtual void setStatisticsLogSystem(bool record) { _s.statisticsLogSystem = record; }

    // The operation's output-log handler; not owned.
    virtual SEFOLogHandler* getOutputLogHandler() const { return _s.outputLogHandler; }
    // Only the address is kept, and copies of the set carry the same address. The handler must
    // therefore outlive the use of it through this set and through its copies and clones; null is
    // the default.
    virtual void setOutputLogHandler(SEFOLogHandler* handler) { _s.outputLogHandler = handler; }
    // Phrased in the negative, so the default of false means that rate control is not disabled.
    // The same holds for the profiling flag below.
    virtual bool isDisableRateControl() const { return _s.disableRateControl; }
    virtual void setDisableRateControl(bool disable) { _s.disableRateControl = disable; }
    virtual bool isDisableInternalPerformanceProfiling() const { return _s.disableInternalPerformanceProfiling; }
    virtual void setDisableInternalPerformanceProfiling(bool disable) {
        _s.disableInternalPerformanceProfiling = disable;
    }

    // These three are written together by setMtMemcpy further down; they have no setters of their
    // own.
    virtual uint32_t getMtMemcpyNumThreads() const { return _s.mtMemcpyNumThreads; }
    virtual int32_t getMtMemcpyWaitType() const { return _s.mtMemcpyWaitType; }
    virtual uint32_t getMtMemcpyExpirationInNsec() const { return _s.mtMemcpyExpirationInNsec; }
    // The write and read limits start at 0, unlike the bandwidth limits, which start at -1. A test
    // for -1 does not recognise an unset value here.
    virtual void setRateLimitationWrite(int64_t limit) { _s.rateLimitationWrite = limit; }
    virtual int64_t getRateLimitationWrite() const { return _s.rateLimitationWrite; }
    virtual void setRateLimitationRead(int64_t limit) { _s.rateLimitationRead = limit; }
    virtual int64_t getRateLimitationRead() const { return _s.rateLimitationRead; }

    // The accessors from here on are not virtual. A derived class that declares one of the same
    // name hides it, and calls through a ZyrnProperties reference still reach this version.
    int64_t getKelvTargetThroughput() const { return _s.kelvTargetThroughput; }
    void setKelvTargetThroughput(int64_t throughput) { _s.kelvTargetThroughput = throughput; }
    const std::string& getTcpCongControl() const { return _s.tcpCongControl; }
    void setTcpCongControl(const std::string& name) { _s.tcpCongControl = name; }
    uint64_t getTcpSocketSendBuffer() const { return _s.tcpSocketSendBuffer; }
    void setTcpSocketSendBuffer(uint64_t size) { _s.tcpSocketSendBuffer = size; }
    // Takes all three values, so a caller who wants to change only the wait type passes the
    // current thread count and expiration along with it.
    void setMtMemcpy(uint32_t numThreads, int32_t waitType, uint32_t expirationInNsec) {
        _s.mtMemcpyNumThreads = numThreads;
        _s.mtMemcpyWaitType = waitType;
        _s.mtMemcpyExpirationInNsec = expirationInNsec;
    }

    // Makes this set equal to other: every setting copied, every list
    // replaced by a copy of other's.
    void load(const ZyrnProperties& other);
    // Refused like exportViaIPCIOFilter.
    void exportViaIPCIOFilterEx(_zyr::ipc::ZyrInterProcessIOFilter* filter);

protected:
    // The deep copy shared by the copy constructor, operator=, load and
    // createClone.
    void _copyInDeep(const ZyrnProperties& other);
    // Returns every setting to its default and destroys the document roots.
    void _destruct();

private:
    // One log's recording switch and rolling rules. Settings holds it twice, for the application
    // and the transport log, and the defaults describe a log that is neither recorded nor rolled.
    struct Logging {
        bool record = false;
        bool rollingInFileSize = false;
        bool rollingInDatePattern = false;
        int64_t rollingFileSize = 0;
        int32_t numberOfBackups = 0;
        std::string datePattern;

        // Leaves record untouched. Rolling by size and by date are separate flags and may both be
        // true; the size, backup count and pattern are stored even when the flag they belong to is
        // false.
        void setRolling(bool inFileSize, bool inDatePattern, int64_t fileSize, int32_t backups,
                        const std::string& pattern) {
            rollingInFileSize = inFileSize;
            rollingInDatePattern = inDatePattern;
            rollingFileSize = fileSize;
            numberOfBackups = backups;
            datePattern = pattern;
        }
    };

    // Every setting but the document roots, so that a copy is one assignment.
    struct Settings {
        // A member added to this struct is copied by _copyInDeep and reset by _destruct without
        // further code, as long as it can be copied by assignment. Give a number or flag an
        // initialiser, because the defaulted constructor could otherwise leave it indeterminate.
        uint64_t bufferSize = 0;
        uint64_t initialHeaderBlockSize = 0;
        uint64_t initialContentBlockSize = 0;
        uint64_t maximumHeaderBlockSize = 0;
        uint64_t maximumContentBlockSize = 0;
        std::string applicationName;
        std::vector<std::string> characterTransferEncodings;
        std::vector<std::string> digestMethods;
        std::vector<std::string> cryptMethods;
        uint32_t maximumConcurrentThread = 0;
        uint32_t maximumAssignThreadKelv = 0;
        // Signed so that -1 can stand for not set, which keeps 0 free as a limit in its own right.
        int64_t maximumFileSizeToSend = -1;
        int64_t maximumFileSizeToRecv = -1;
        uint32_t maximumNumberOfFilesOnce = 0;
        uint32_t transportTimeout = 0;
        bool useFileLock = false;
        uint32_t fileLockRetries = 0;
        uint32_t fileLockRetryInterval = 0;
        bool useAtomicLikeSaving = false;
        bool exchangeAtomicLikeSavingParameters = false;
        std::string atomicLikeSavingPrefix;
        std::string atomicLikeSavingSuffix;
        uint16_t atomicLikeSavingRandomPrefixLength = 0;
        uint16_t atomicLikeSavingRandomSuffixLength = 0;
        std::string atomicLikeSavingTemporaryDirectory;
        std::string atomicLikeSavingPartialDirectory;
        int64_t atomicLikeSavingThreshold = 0;
        bool atomicLikeSavingKeepOnAbort = false;
        bool atomicLikeSavingKeepOnPartialDirectory = false;
        bool atomicLikeSavingRejectOverwriteRequest = false;
        int64_t bandwidthLimitationSend = -1;
        int64_t bandwidthLimitationRecv = -1;
        int64_t bandwidthLimitationSendConnection = -1;
        int64_t bandwidthLimitationRecvConnection = -1;
        bool requireServerCertSecurity = false;
        bool rejectFallbackServerCertSecurity = false;
        bool ocspRevocationEnabled = false;
        bool winLogonUserAuthentication = false;
        bool pubKeyAuthentication = false;
        bool pamAuthentication = false;
        bool localPasswordAuthentication = false;
        bool pubKeyAuthenticationPrior = false;
        std::string statisticsLogPath;
        Logging application;
        bool statisticsLogApplicationSecurityEx = false;
        Logging transport;
        uint32_t statisticsLogTransportAmountOfCache = 0;
        bool statisticsLogSystem = false;
        SEFOLogHandler* outputLogHandler = nullptr;
        bool disableRateControl = false;
        bool disableInternalPerformanceProfiling = false;
        int64_t kelvTargetThroughput = 0;
        std::string tcpCongControl;
        uint64_t tcpSocketSendBuffer = 0;
        uint32_t mtMemcpyNumThreads = 0;
        int32_t mtMemcpyWaitType = 0;
        uint32_t mtMemcpyExpirationInNsec = 0;
        int64_t rateLimitationWrite = 0;
        int64_t rateLimitationRead = 0;
    };

    // Appends a new entry from (name, path, home isolation) and returns it.
    ZyrnDocumentRootProperty& _appendDocumentRoot(const std::string& name, const std::string& path, bool homeIsolation);

    Settings _s;
    // Held by unique_ptr so that an entry keeps its address while the list grows, which the
    // reference returned by _appendDocumentRoot and the pointers given to callers rely on.
    std::vector<std::unique_ptr<ZyrnDocumentRootProperty>> _documentRoots;
};

// Sets a statistics recorder's application and transport groups from a
// property set; everything else in the parameters is left as it is.
void loadRecordingProperties(_zyr::util::ZyruStatisticsRecorderDefaultParameters& parameters,
                             const ZyrnProperties& properties);

}  // namespace _zyr::node
