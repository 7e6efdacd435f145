/*
 * Copies, resets and extends a set of operation settings, and refuses to hand it over between
 * processes. The copy constructor, assignment and load all end in _copyInDeep, which assigns the
 * plain settings in one step and then rebuilds the document roots entry by entry. Document roots
 * enter the list through _appendDocumentRoot alone, whether they come from a caller or from a
 * copy, so a failed allocation there is turned into SefoStdException in one place. A free function
 * at the end passes the recording settings on to a statistics recorder's defaults.
 */
#include "engine/operations/endpoint/properties/ZyrnProperties.h"

#include <new>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/transport/ZyrtRefusedHandOver.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::node {

namespace {
constexpr const char* kClazz = "_zyr::node::ZyrnProperties";
}  // namespace

ZyrnProperties::ZyrnProperties(const ZyrnProperties& other) : ZyrInterProcessSharedData(other) {
    _copyInDeep(other);
}

ZyrnProperties& ZyrnProperties::operator=(const ZyrnProperties& other) {
    // Without this test, a self-assignment would reset the set and then copy the emptied set onto
    // itself.
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

ZyrnProperties::~ZyrnProperties() = default;

// The filter is left unnamed because it is not touched; the refusal depends on nothing but the
// call itself.
void ZyrnProperties::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

void ZyrnProperties::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

void ZyrnProperties::exportViaIPCIOFilterEx(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _zyr::transport::refuseHandOver(kClazz, __LINE__);
}

// The copy constructor does the work, so a derived class has to override this or its clone holds
// only the ZyrnProperties part. The catch covers the object itself as well as the strings and
// lists copied inside the constructor.
ZyrnProperties* ZyrnProperties::createClone() const {
    try {
        return new ZyrnProperties(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

// Neighbouring parameters share types (two strings, two lengths, two more strings, three flags),
// so swapped arguments still compile; check the order at the call.
void ZyrnProperties::setAtomicLikeSaving(bool use, bool exchangeParameters, const std::string& prefix,
                                         const std::string& suffix, uint16_t randomPrefixLength,
                                         uint16_t randomSuffixLength, const std::string& temporaryDirectory,
                                         const std::string& partialDirectory, int64_t threshold, bool keepOnAbort,
                                         bool keepOnPartialDirectory, bool rejectOverwriteRequest) {
    _s.useAtomicLikeSaving = use;
    _s.exchangeAtomicLikeSavingParameters = exchangeParameters;
    _s.atomicLikeSavingPrefix = prefix;
    _s.atomicLikeSavingSuffix = suffix;
    _s.atomicLikeSavingRandomPrefixLength = randomPrefixLength;
    _s.atomicLikeSavingRandomSuffixLength = randomSuffixLength;
    _s.atomicLikeSavingTemporaryDirectory = temporaryDirectory;
    _s.atomicLikeSavingPartialDirectory = partialDirectory;
    _s.atomicLikeSavingThreshold = threshold;
    _s.atomicLikeSavingKeepOnAbort = keepOnAbort;
    _s.atomicLikeSavingKeepOnPartialDirectory = keepOnPartialDirectory;
    _s.atomicLikeSavingRejectOverwriteRequest = rejectOverwriteRequest;
}

void ZyrnProperties::addDocumentRootProperty(const std::string& name, const std::string& path, bool homeIsolation,
                                             bool canRead, bool canWrite, bool canOverwrite, bool canDelete) {
    ZyrnDocumentRootProperty& entry = _appendDocumentRoot(name, path, homeIsolation);
    entry.setAccessPermission(canRead, canWrite, canOverwrite, canDelete);
    // The values are read back from the stored entry rather than from the arguments, so the log
    // shows what the set now holds.
    _SEFOLogDebug(kClazz, 0, __LINE__, "add_docroot_prop [%s, %s, home_iso=%d, r=%d, w=%d, o=%d, d=%d]",
                  entry.getEntryName().c_str(), entry.getPath().c_str(), entry.getHomeIsolation() ? 1 : 0,
                  entry.canRead() ? 1 : 0, entry.canWrite() ? 1 : 0, entry.canOverwrite() ? 1 : 0,
                  entry.canDelete() ? 1 : 0);
}

void ZyrnProperties::load(const ZyrnProperties& other) {
    // _copyInDeep clears the document roots before it reads the source, so loading a set from
    // itself would lose them.
    if (this != &other) {
        _copyInDeep(other);
    }
}

void ZyrnProperties::_copyInDeep(const ZyrnProperties& other) {
    _s = other._s;
    // The old entries go first because _appendDocumentRoot only adds: loading a set with two roots
    // into one with three must give two, not five.
    _documentRoots.clear();
    for (const auto& source : other._documentRoots) {
        // An entry is rebuilt from these seven values alone, in the source's order. A further
        // property of an entry would have to be carried over here to survive a copy.
        _appendDocumentRoot(source->getEntryName(), source->getPath(), source->getHomeIsolation())
            .setAccessPermission(source->canRead(), source->canWrite(), source->canOverwrite(), source->canDelete());
    }
}

void ZyrnProperties::_destruct() {
    _documentRoots.clear();
    // A fresh Settings brings back the declared defaults, which are not all zero: the bandwidth
    // and file size limits return to -1. The log handler pointer is dropped, not deleted.
    _s = Settings{};
}

ZyrnDocumentRootProperty& ZyrnProperties::_appendDocumentRoot(const std::string& name, const std::string& path,
                                                              bool homeIsolation) {
    try {
        // If the vector cannot grow, the temporary unique_ptr frees the new entry and the list
        // stays as it was.
        _documentRoots.push_back(std::make_unique<ZyrnDocumentRootProperty>(name, path, homeIsolation));
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
    return *_documentRoots.back();
}

void loadRecordingProperties(_zyr::util::ZyruStatisticsRecorderDefaultParameters& parameters,
                             const ZyrnProperties& properties) {
    // Reads through the virtual getters, so an override in a derived class takes effect here.
    parameters.setApplicationRecording(properties.isStatisticsLogApplication(),
                                       properties.isStatisticsLogApplicationRollingInFileSize(),
                                       properties.isStatisticsLogApplicationRollingInDatePattern(),
                                       properties.getStatisticsLogApplicationRollingFileSize(),
                                       properties.getStatisticsLogApplicationRollingFileSizeNumberOfbackups(),
                                       properties.getStatisticsLogApplicationRollingDatePattern());
    parameters.setTransportRecording(properties.isStatisticsLogTransport(),
                                     properties.isStatisticsLogTransportRollingInFileSize(),
                                     properties.isStatisticsLogTransportRollingInDatePattern(),
                                     properties.getStatisticsLogTransportRollingFileSize(),
                                     properties.getStatisticsLogTransportRollingFileSizeNumberOfbackups(),
                                     properties.getStatisticsLogTransportRollingDatePattern());
}

}  // namespace _zyr::node
