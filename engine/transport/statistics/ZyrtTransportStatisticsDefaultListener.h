/*
 * Turns samples into CSV rows for whichever transport Family describes. onSetup checks the
 * parameters, works out the destination, opens the log handler and writes the block's heading;
 * onUpdate then prints each sample or holds it in the cache. _flushCache and the direct path both
 * end in _print, which leaves the row format to Family. The handler, cache and cache limit are
 * shared between these calls without a lock, so calls must come from one thread at a time.
 */
#pragma once

#include <cstdint>
#include <ctime>
#include <list>
#include <memory>
#include <new>
#include <string>
#include <typeinfo>

#include "engine/runtime/ZyrFile.h"
#include "engine/runtime/logging/ZyrLog.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/runtime/statistics/ZyruStatisticsRecorderDefaultParameters.h"
#include "engine/transport/ZyrtRefusedHandOver.h"
#include "engine/transport/statistics/ZyrtTransportStatisticsCache.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::transport {

// Writes a connection's samples as CSV rows to the transport's statistics
// file (Family::FILE_NAME_, with the channel index appended when not 0).
// Each set-up appends a block: "--", the connection's identifier, the header
// line, then one row per sample. With an amount of cache above 0, samples are
// held and written that many at a time; a final sample writes them all.
// Family gives the statistics and listener classes, the file name, header
// and row, the set-up failure report and the class text.
template <class Family>
class ZyrtTransportStatisticsDefaultListener : public Family::Listener, public _zyr::ipc::ZyrInterProcessSharedData {
public:
    using Statistics = typename Family::Statistics;
    using Cache = ZyrtTransportStatisticsCache<Statistics>;

    ZyrtTransportStatisticsDefaultListener() = default;
    // The object owns its log handler; a copy would release the same handler a second time.
    ZyrtTransportStatisticsDefaultListener(const ZyrtTransportStatisticsDefaultListener&) = delete;
    ZyrtTransportStatisticsDefaultListener& operator=(const ZyrtTransportStatisticsDefaultListener&) = delete;
    // Releases the file; held samples are dropped unwritten.
    ~ZyrtTransportStatisticsDefaultListener() override {
        if (_logHandler != nullptr) ZYRLogHandlerRelease(_logHandler);
    }

    const std::string& getDestination() const override { return _destination; }
    // Returning false stops the recorder from taking interval samples, though its first sample is
    // still delivered.
    bool onSetup(const _zyr::util::ZyruStatisticsRecorderParameters& parameters,
                 const std::string& identifier) override {
        using _zyr::util::ZyruStatisticsRecorderDefaultParameters;
        // Demands the exact type, so even a class derived from the default parameters is refused.
        // The match is what makes the static_cast below valid.
        if (typeid(parameters) != typeid(ZyruStatisticsRecorderDefaultParameters)) return false;
        const auto& defaults = static_cast<const ZyruStatisticsRecorderDefaultParameters&>(parameters);
        if (!defaults.isRecordTransportStatistics()) return false;
        _amountOfCache = static_cast<uint32_t>(defaults.getRecordTransportStatisticsAmountOfCache());

        std::string name = Family::FILE_NAME_;
        // Channel 0 keeps the plain name; with channel 3, "transport.tcp" becomes
        // "transport.tcp3".
        if (defaults.getChannelIndex() != 0) name += std::to_string(defaults.getChannelIndex());
        std::string destination;
        try {
            destination = defaults.makeDestination(name, true, false);
        } catch (const sefo::_rt::SefoException& e) {
            // A destination that cannot be made turns recording off instead of passing the
            // exception on to the caller.
            Family::setupFailed(e);
            return false;
        }

        SEFOLogRollingConf rolling{};
        const SEFOLogRollingConf* conf = nullptr;
        // Rolling by file size wins when both kinds are switched on; 0 means no rolling, and conf
        // then stays null.
        const int kind = defaults.isRecordTransportStatisticsRollingInFileSize()      ? 1
                         : defaults.isRecordTransportStatisticsRollingInDatePattern() ? 2
                                                                                      : 0;
        if (kind != 0) {
            if (!ZYRLogLoadRollingConf(&rolling, kind, defaults.getRecordTransportStatisticsRollingFileSize(),
                                       defaults.getRecordTransportStatisticsRollingFileSizeNumberOfBackups(),
                                       defaults.getRecordTransportStatisticsRollingDatePattern().c_str())) {
                // Leaves before the handler of an earlier set-up is touched, so that one stays
                // open.
                return false;
            }
            conf = &rolling;
        }

        using _zyr::_rt::ZyrSystem;
        // Rolling is ruled out only when the process is a daemon and also uses privilege
        // separation; either one alone still allows it.
        const bool rollingAllowed = !(ZyrSystem::isDaemon() && ZyrSystem::usePrivilegeSeparation());
        // A repeated set-up must let go of the former handler before the pointer is overwritten,
        // or it would leak.
        if (_logHandler != nullptr) ZYRLogHandlerRelease(_logHandler);
        _logHandler =
            ZYRLogHandlerCreate(destination.c_str(), conf, false, rollingAllowed, ZyrSystem::useProcessSeparation());
        // A failed creation is logged but does not end the set-up: the destination is still stored
        // and true is returned.
        if (_logHandler == nullptr) {
            std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(destination));
            _SEFOLogInfo(Family::LISTENER_CLAZZ_, 0, __LINE__,
                         "Creating a logging handler for %s transport statistics at %s (absolute=%s) was failed. So "
                         "this file transfer will go without its logging.",
                         Family::TRANSPORT_, destination.c_str(), file->getAbsolutePath().c_str());
        }
        _destination = destination;
        _SEFOSLog(_logHandler, Family::LISTENER_CLAZZ_, 0, __LINE__, "--");
        if (!identifier.empty()) _SEFOSLog(_logHandler, Family::LISTENER_CLAZZ_, 0, __LINE__, "%s", identifier.c_str());
        _SEFOSLog(_logHandler, Family::LISTENER_CLAZZ_, 0, __LINE__, "%s", Family::HEADER_);
        return true;
    }
    void onUpdate(struct tm* sampleTime, int sampleUsec, const Statistics& current, const Statistics& /*previous*/,
                  long long elapsedUsec, bool isFinal) override {
        if (sampleTime == nullptr) return;
        if (_amountOfCache == 0) {
            _print(sampleTime, sampleUsec, elapsedUsec, current);
            return;
        }
        // The check comes before the new sample is added, so the list never exceeds the limit.
        // With a limit of 3, samples one to three are held; the fourth call writes those three and
        // then holds the fourth.
        if (_cache.size() >= _amountOfCache || isFinal) _flushCache();
        if (isFinal) {
            // The held rows were flushed just above, so the final row lands after them and the
            // file stays in time order.
            _print(sampleTime, sampleUsec, elapsedUsec, current);
            return;
        }
        // The cache entry makes its own copy, because the recorder's sample is a local object that
        // is gone once the recorder returns.
        _cache.emplace_back(Cache::createInstance(sampleTime, sampleUsec, elapsedUsec, current));
    }

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) override {
        refuseHandOver(Family::LISTENER_CLAZZ_, __LINE__);
    }
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) override {
        refuseHandOver(Family::LISTENER_CLAZZ_, __LINE__);
    }

    // Bits per second of bytes moved in elapsedUsec, as single precision.
    static float throughput(long long bytes, long long elapsedUsec) {
        // The first sample after set-up arrives with an elapsed time of 0, which would otherwise
        // divide by zero. For 125000 bytes in 1000000 usec the result is 125000 * 8 * 1000 / 1000
        // = 1000000.
        if (elapsedUsec <= 0) return 0.0F;
        return static_cast<float>(static_cast<double>(bytes) * 8 * 1000 / (static_cast<double>(elapsedUsec) / 1000));
    }

private:
    // Writes oldest first. An entry is removed only after its row has been printed, so an
    // exception on the way leaves it in the list.
    void _flushCache() {
        struct tm sampleTime {};
        int sampleUsec = 0;
        long long elapsedUsec = 0;
        Statistics statistics;
        while (!_cache.empty()) {
            _cache.front()->query(&sampleTime, sampleUsec, elapsedUsec, statistics);
            _print(&sampleTime, sampleUsec, elapsedUsec, statistics);
            _cache.pop_front();
        }
    }
    void _print(const struct tm* sampleTime, int sampleUsec, long long elapsedUsec, const Statistics& statistics) {
        if (sampleTime == nullptr) throw sefo::_rt::SefoNullPointerException(Family::LISTENER_CLAZZ_, __LINE__);
        Family::printRow(_logHandler, *sampleTime, sampleUsec, elapsedUsec, statistics);
    }

    // Owned here; null until a set-up has created a handler.
    SEFOLogHandler* _logHandler = nullptr;
    std::string _destination;
    // 0 means each sample is written at once and the cache stays unused.
    uint32_t _amountOfCache = 0;
    std::list<std::unique_ptr<Cache>> _cache;
};

}  // namespace _zyr::transport
