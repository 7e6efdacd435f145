#pragma once

#include <cstdint>
#include <mutex>

namespace _zyr::util {

// Process-wide keeper of processor assignments for Kelv session threads, and
// the defaults for thread and connection counts derived from the machine's
// processors. The set-up assigns no processor: no index is ever handed out.
class ZyruProcessorAffinityManager {
public:
    // A new manager owned by the caller; the settings are accepted and not
    // used.
    static ZyruProcessorAffinityManager* createWithSetup(uint32_t first, uint32_t second, bool flag1, bool flag2);

    ZyruProcessorAffinityManager(uint32_t first, uint32_t second, bool flag1, bool flag2);
    ZyruProcessorAffinityManager(const ZyruProcessorAffinityManager&) = delete;
    ZyruProcessorAffinityManager& operator=(const ZyruProcessorAffinityManager&) = delete;
    virtual ~ZyruProcessorAffinityManager();

    virtual void teardown();
    virtual bool hasNextKelvAffinityIndex();
    // SefoIllegalStateException when no index is available.
    virtual uint16_t getNextKelvAffinityIndex();

    static unsigned getNumberOfLogicalProcessors();
    static unsigned getNumberOfPhysicalProcessors();
    static unsigned getDefaultOfMemoryTransferConcurrencyNumberOfThreads();
    static unsigned getDefaultOfMultipleConnectionDegree();

    // The rules behind the two defaults, on given processor counts.
    static unsigned _memoryTransferThreadsFor(unsigned physical);
    static unsigned _multipleConnectionDegreeFor(unsigned physical, unsigned logical);

protected:
    // The processors Kelv may take for a request: two stay for the
    // application. SefoIllegalArgumentException with fewer than 3 available.
    uint32_t _roundNumberOfAssignmentsForKelv(uint32_t requested, uint32_t available);
    void _setup(uint32_t first, uint32_t second, bool flag);
    void _destruct();

private:
    std::mutex _lock;
    bool _flag = false;
    uint32_t _count1 = 0;
    uint32_t _count2 = 0;
    uint16_t _nextKelvAffinityIndex = 0;
};

}  // namespace _zyr::util
