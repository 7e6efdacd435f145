#pragma once

#include <list>
#include <memory>
#include <string>

#include "engine/runtime/ZyrInterProcessSharedData.h"
#include "engine/transport/ZyrtSocketUtilStatisticsCache.h"
#include "engine/transport/ZyrtSocketUtilStatisticsListener.h"
#include "sefo/_std/log.h"

namespace _zyr::transport {

// Writes a TCP connection's samples as CSV rows to the transport statistics
// file "transport.tcp" (with the channel index appended when not 0). Each
// set-up appends a block: "--", the connection's identifier, the header line,
// then one row per sample. With an amount of cache above 0, samples are held
// and written that many at a time; a final sample writes them all.
class ZyrtSocketUtilStatisticsDefaultListener : public ZyrtSocketUtilStatisticsListener,
                                                public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static const char* const HEADER_;

    static ZyrtSocketUtilStatisticsDefaultListener* createInstance();

    ZyrtSocketUtilStatisticsDefaultListener() = default;
    ZyrtSocketUtilStatisticsDefaultListener(const ZyrtSocketUtilStatisticsDefaultListener&) = delete;
    ZyrtSocketUtilStatisticsDefaultListener& operator=(const ZyrtSocketUtilStatisticsDefaultListener&) = delete;
    // Releases the file; held samples are dropped unwritten.
    ~ZyrtSocketUtilStatisticsDefaultListener() override;

    const std::string& getDestination() const override { return _destination; }
    bool onSetup(const _zyr::util::ZyruStatisticsRecorderParameters& parameters,
                 const std::string& identifier) override;
    void onUpdate(struct tm* sampleTime, int sampleUsec, const ZyrtSocketUtilStatistics& current,
                  const ZyrtSocketUtilStatistics& previous, long long elapsedUsec, bool isFinal) override;

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    void _flushCache();
    void _print(const struct tm* sampleTime, int sampleUsec, long long elapsedUsec,
                const ZyrtSocketUtilStatistics& statistics);

    SEFOLogHandler* _logHandler = nullptr;
    std::string _destination;
    uint32_t _amountOfCache = 0;
    std::list<std::unique_ptr<ZyrtSocketUtilStatisticsCache>> _cache;
};

}  // namespace _zyr::transport
