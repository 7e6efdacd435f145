/*
 * Copies what the receiving side needs from the session driver and the node's properties into
 * plain fields, which the getters then serve. The set-up settles decompression first, then the
 * size limit, then the rules of atomic-like saving. The protected partial directory is not stored:
 * it is worked out from the shared options at each call.
 */
#include "engine/transfer/responder/ZyrdtrProperties.h"

#include <limits>

#include "engine/operations/VuriException.h"
#include "engine/operations/negotiation/VuriSessionNegotiationIntercepter.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/session/ZyrdtSessionDriver.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::responder::ZyrdrProperties";
using Intercepter = _zyr::driver::_session::VuriSessionNegotiationIntercepter;
}  // namespace

ZyrdtrProperties::~ZyrdtrProperties() = default;

std::string ZyrdtrProperties::getProtectedPartialDirectory() const {
    if (!useAtomicLikeSaving() || !(getAtomicLikeSavingKeepOnAbort() || getAtomicLikeSavingKeepOnPartialDirectory()))
        return std::string();
    const std::string& setting = getAtomicLikeSavingPartialDirectory();
    if (setting.empty() || setting.front() == '/') return std::string();
    const std::string path = ZyrdtrBeneathDirectory::normal(setting);
    // The added slashes make ".." match as a whole level only, at either end too: "./a//b/"
    // becomes "a/b" and is returned, "a/../b" gives an empty string, and "a..b" passes.
    return ("/" + path + "/").find("/../") == std::string::npos ? path : std::string();
}

void ZyrdtrProperties::setup(ZyrdtSessionDriver* sessionDriver, const _zyr::node::ZyrnProperties& properties,
                             const VuriStringConverter* converter) {
    _setup(sessionDriver, properties, converter);
    // Compression with algorithm 0 is no error: chunks are then taken as they come, without a
    // decompressor.
    if (sessionDriver->isContentCompression() && sessionDriver->getCompressorAlgorithm() != 0) {
        if (!Intercepter::isDeflateAlgorithmOnPresentation(sessionDriver->getCompressorAlgorithm())) {
            throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
        }
        _useDecompressor = true;
    }
    _bufferSize = static_cast<int64_t>(sessionDriver->getBufferSize());

    const bool syncEx = sessionDriver->isSyncEx();
    const bool rsync = sessionDriver->isSyncExRsyncCompatible();
    const int64_t nodeMaximum = properties.getMaximumFileSizeToRecv();
    // With either sync mode on, the node's limit is not taken over and the field keeps its default
    // of -1, no limit.
    if (!syncEx && !rsync) _maximumFileSize = nodeMaximum;
    const bool noApplicationIO = sessionDriver->isNoApplicationIO();
    const bool specialDevices = sessionDriver->isNoApplicationIOUsingSpecialDevices();
    const uint32_t timeToMeasure = sessionDriver->getNoApplicationIOTimeToMeasureInSec();
    // Must follow the node's limit, which it overrides: a timed measurement on special devices may
    // receive any size, but not when noApplicationIO itself is set.
    if (specialDevices && timeToMeasure != 0 && !noApplicationIO) {
        _maximumFileSize = std::numeric_limits<int64_t>::max();
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup maximumFileSize=%lld, syncEx=%d, rsync=%d, noappio=%d/%d/%u, max=%lld",
                  static_cast<long long>(_maximumFileSize), syncEx ? 1 : 0, rsync ? 1 : 0, noApplicationIO ? 1 : 0,
                  specialDevices ? 1 : 0, timeToMeasure, static_cast<long long>(nodeMaximum));

    _destination = sessionDriver->getDestination();
    _atomicLikeSavingOverwriteTemporaryFile = sessionDriver->isAtomicLikeSavingOverwriteTempFile();
    // Both conditions are needed: a requesting side, or a server without privilege separation,
    // skips the check.
    _atomicLikeSavingEffectiveAccessValidation =
        sessionDriver->isServer() && sessionDriver->isUsingPrivilegeSeparation();
    _atomicLikeSavingDirectoriesFromPeer = sessionDriver->isServer();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup als ow_temp_file=%d, eaccess_check=%d",
                  _atomicLikeSavingOverwriteTemporaryFile ? 1 : 0, _atomicLikeSavingEffectiveAccessValidation ? 1 : 0);
}

}  // namespace _zyr::driver::transfer::responder
