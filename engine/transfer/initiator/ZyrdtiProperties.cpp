#include "engine/transfer/initiator/ZyrdtiProperties.h"

#include <limits>

#include "engine/operations/VuriException.h"
#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::initiator::ZyrdiProperties";
using Intercepter = _zyr::driver::_session::VuriSessionNegotiationIntercepter;
}  // namespace

ZyrdtiProperties::~ZyrdtiProperties() = default;

void ZyrdtiProperties::setup(ZyrdtSessionDriver* sessionDriver, const _zyr::node::ZyrnProperties& properties,
                             const VuriStringConverter* converter) {
    _setup(sessionDriver, properties, converter);
    _noSessionIO = sessionDriver->isNoSessionIO();
    _skipSupplier = sessionDriver->isSkipSupplier();
    if (_skipSupplier) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Skip chunk supplier (buffering data chunks) at transfer initiator. Generator of data chunks of "
                     "files supplies them to transport in direct.");
    }
    // A local copy's in-process session takes the chunks as fast as its
    // other half writes them, so the supplier's thread between the reading
    // and the session only adds a hand-off and a wake-up for every few
    // files; the generator hands them over itself, as the negotiated
    // setting has it do.
    if (sessionDriver->isLoopback()) _skipSupplier = true;
    _bufferSize = sessionDriver->getBufferSize();

    const bool syncEx = sessionDriver->isSyncEx();
    const bool rsync = sessionDriver->isSyncExRsyncCompatible();
    const int64_t syncExMaximum = sessionDriver->getSyncExMaximumFileSize();
    const int64_t nodeMaximum = properties.getMaximumFileSizeToSend();
    if (syncEx) {
        if (syncExMaximum >= 0) _maximumFileSize = syncExMaximum;
    } else if (!rsync) {
        _maximumFileSize = nodeMaximum;
    }
    const bool noApplicationIO = sessionDriver->isNoApplicationIO();
    const bool specialDevices = sessionDriver->isNoApplicationIOUsingSpecialDevices();
    const uint32_t timeToMeasure = sessionDriver->getNoApplicationIOTimeToMeasureInSec();
    if (specialDevices && timeToMeasure != 0 && !noApplicationIO) {
        _maximumFileSize = std::numeric_limits<int64_t>::max();
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "setup maximumFileSize=%lld, syncEx=%d, rsync=%d, noappio=%d/%d/%u, max=%lld/%lld",
                  static_cast<long long>(_maximumFileSize), syncEx ? 1 : 0, rsync ? 1 : 0, noApplicationIO ? 1 : 0,
                  specialDevices ? 1 : 0, timeToMeasure, static_cast<long long>(nodeMaximum),
                  static_cast<long long>(syncExMaximum));

    if (sessionDriver->isContentCompression() && sessionDriver->getCompressorAlgorithm() != 0) {
        if (!Intercepter::isDeflateAlgorithmOnPresentation(sessionDriver->getCompressorAlgorithm())) {
            throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
        }
        _useCompressor = true;
        _compressorLevel = Intercepter::toDeflateLevelOnPresentation(sessionDriver->getCompressorLevel());
    }

    const uint16_t count = sessionDriver->getNumberOfSources();
    _sources.clear();
    for (uint16_t index = 0; index < count; ++index) _sources.push_back(sessionDriver->getSource(index));
    _sourceSupplyFinished = sessionDriver->isSourceSupplyFinished();
    _sourceAppendable = sessionDriver->isSourceAppendable();
}

const std::string& ZyrdtiProperties::nextSource() {
    if (!hasNextSource()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _sources[_nextSource++];
}

}  // namespace _zyr::driver::transfer::initiator
