#include "engine/transport/ZyrtSocketUtilStatisticsDefaultListener.h"

#include <memory>
#include <new>
#include <typeinfo>

#include "engine/runtime/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/ZyrLog.h"
#include "engine/runtime/ZyrSystem.h"
#include "engine/runtime/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/transport/ZyrtRefusedHandOver.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

namespace {

const char* const CLAZZ = "_zyr::transport::ZyrtSocketUtilStatisticsDefaultListener";
const char* const SETUP_FAILED =
    "I/O exception occurred in setting up TCP transport statistics recording. So it is "
    "off in its working.";

// Bits per second of bytes moved in elapsedUsec, as single precision.
float throughput(long long bytes, long long elapsedUsec) {
    if (elapsedUsec <= 0) return 0.0F;
    return static_cast<float>(static_cast<double>(bytes) * 8 * 1000 / (static_cast<double>(elapsedUsec) / 1000));
}

}  // namespace

const char* const ZyrtSocketUtilStatisticsDefaultListener::HEADER_ =
    "Date_Time, Tx (bytes), Rx (bytes), AcqTx (bytes), AcqRx (bytes), Cwnd (bytes), RTT (usec), Retrans, TpTx (bps), "
    "TpRx (bps), AvgTpTx (bps), AvgTpRx (bps)";

ZyrtSocketUtilStatisticsDefaultListener* ZyrtSocketUtilStatisticsDefaultListener::createInstance() {
    try {
        return new ZyrtSocketUtilStatisticsDefaultListener();
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrtSocketUtilStatisticsDefaultListener::~ZyrtSocketUtilStatisticsDefaultListener() {
    if (_logHandler != nullptr) ZYRLogHandlerRelease(_logHandler);
}

bool ZyrtSocketUtilStatisticsDefaultListener::onSetup(const _zyr::util::ZyruStatisticsRecorderParameters& parameters,
                                                      const std::string& identifier) {
    using _zyr::util::ZyruStatisticsRecorderDefaultParameters;
    if (typeid(parameters) != typeid(ZyruStatisticsRecorderDefaultParameters)) return false;
    const auto& defaults = static_cast<const ZyruStatisticsRecorderDefaultParameters&>(parameters);
    if (!defaults.isRecordTransportStatistics()) return false;
    _amountOfCache = static_cast<uint32_t>(defaults.getRecordTransportStatisticsAmountOfCache());

    std::string name = "transport.tcp";
    if (defaults.getChannelIndex() != 0) name += std::to_string(defaults.getChannelIndex());
    std::string destination;
    try {
        destination = defaults.makeDestination(name, true, false);
    } catch (const sefo::_rt::SefoException& e) {
        _ZYR_CLITerminalLog(true, "%s", SETUP_FAILED);
        if (ZYRLogGetLevel() > 2) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s %s", SETUP_FAILED, e.getMessages().c_str());
        } else {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s %s", SETUP_FAILED, e.what());
        }
        return false;
    }

    SEFOLogRollingConf rolling{};
    const SEFOLogRollingConf* conf = nullptr;
    const int kind = defaults.isRecordTransportStatisticsRollingInFileSize()      ? 1
                     : defaults.isRecordTransportStatisticsRollingInDatePattern() ? 2
                                                                                  : 0;
    if (kind != 0) {
        if (!ZYRLogLoadRollingConf(&rolling, kind, defaults.getRecordTransportStatisticsRollingFileSize(),
                                   defaults.getRecordTransportStatisticsRollingFileSizeNumberOfBackups(),
                                   defaults.getRecordTransportStatisticsRollingDatePattern().c_str())) {
            return false;
        }
        conf = &rolling;
    }

    using _zyr::_rt::ZyrSystem;
    const bool rollingAllowed = !(ZyrSystem::isDaemon() && ZyrSystem::usePrivilegeSeparation());
    if (_logHandler != nullptr) ZYRLogHandlerRelease(_logHandler);
    _logHandler =
        ZYRLogHandlerCreate(destination.c_str(), conf, false, rollingAllowed, ZyrSystem::useProcessSeparation());
    if (_logHandler == nullptr) {
        std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(destination));
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Creating a logging handler for TCP transport statistics at %s (absolute=%s) was failed. So this "
                     "file transfer will go without its logging.",
                     destination.c_str(), file->getAbsolutePath().c_str());
    }
    _destination = destination;
    _SEFOSLog(_logHandler, CLAZZ, 0, __LINE__, "--");
    if (!identifier.empty()) _SEFOSLog(_logHandler, CLAZZ, 0, __LINE__, "%s", identifier.c_str());
    _SEFOSLog(_logHandler, CLAZZ, 0, __LINE__, "%s", HEADER_);
    return true;
}

void ZyrtSocketUtilStatisticsDefaultListener::onUpdate(struct tm* sampleTime, int sampleUsec,
                                                       const ZyrtSocketUtilStatistics& current,
                                                       const ZyrtSocketUtilStatistics& /*previous*/,
                                                       long long elapsedUsec, bool isFinal) {
    if (sampleTime == nullptr) return;
    if (_amountOfCache == 0) {
        _print(sampleTime, sampleUsec, elapsedUsec, current);
        return;
    }
    if (_cache.size() >= _amountOfCache || isFinal) _flushCache();
    if (isFinal) {
        _print(sampleTime, sampleUsec, elapsedUsec, current);
        return;
    }
    _cache.emplace_back(ZyrtSocketUtilStatisticsCache::createInstance(sampleTime, sampleUsec, elapsedUsec, current));
}

void ZyrtSocketUtilStatisticsDefaultListener::_flushCache() {
    struct tm sampleTime {};
    int sampleUsec = 0;
    long long elapsedUsec = 0;
    ZyrtSocketUtilStatistics statistics;
    while (!_cache.empty()) {
        _cache.front()->query(&sampleTime, sampleUsec, elapsedUsec, statistics);
        _print(&sampleTime, sampleUsec, elapsedUsec, statistics);
        _cache.pop_front();
    }
}

void ZyrtSocketUtilStatisticsDefaultListener::_print(const struct tm* sampleTime, int sampleUsec, long long elapsedUsec,
                                                     const ZyrtSocketUtilStatistics& statistics) {
    if (sampleTime == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _SEFOSLog(_logHandler, CLAZZ, 0, __LINE__,
              "%04d/%02d/%02d %02d:%02d:%02d.%06llu, %llu, %llu, %llu, %llu, %llu, %u, %u, %f, %f, %f, %f",
              sampleTime->tm_year + 1900, sampleTime->tm_mon + 1, sampleTime->tm_mday, sampleTime->tm_hour,
              sampleTime->tm_min, sampleTime->tm_sec, static_cast<unsigned long long>(sampleUsec),
              static_cast<unsigned long long>(statistics.txDiff()),
              static_cast<unsigned long long>(statistics.rxDiff()),
              static_cast<unsigned long long>(statistics.txAcquireDiff()),
              static_cast<unsigned long long>(statistics.rxAcquireDiff()),
              static_cast<unsigned long long>(statistics.tcp_cwnd()), statistics.tcp_rtt(), statistics.tcp_retrans(),
              static_cast<double>(throughput(statistics.txDiff(), elapsedUsec)),
              static_cast<double>(throughput(statistics.rxDiff(), elapsedUsec)),
              static_cast<double>(static_cast<float>(statistics.mean_tx())),
              static_cast<double>(static_cast<float>(statistics.mean_rx())));
}

void ZyrtSocketUtilStatisticsDefaultListener::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    refuseHandOver(CLAZZ, __LINE__);
}

void ZyrtSocketUtilStatisticsDefaultListener::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    refuseHandOver(CLAZZ, __LINE__);
}

}  // namespace _zyr::transport
