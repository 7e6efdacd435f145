#include "engine/runtime/process/ZyruProcessorAffinityManager.h"

#include <boost/thread/thread.hpp>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"

namespace _zyr::util {

namespace {
const char* const CLAZZ = "_zyr::util::ZyruProcessorAffinityManager";
}

ZyruProcessorAffinityManager* ZyruProcessorAffinityManager::createWithSetup(uint32_t first, uint32_t second, bool flag1,
                                                                            bool flag2) {
    try {
        return new ZyruProcessorAffinityManager(first, second, flag1, flag2);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, 85, e);
    }
}

ZyruProcessorAffinityManager::ZyruProcessorAffinityManager(uint32_t, uint32_t, bool, bool) {}

ZyruProcessorAffinityManager::~ZyruProcessorAffinityManager() {
    _destruct();
}

void ZyruProcessorAffinityManager::_setup(uint32_t, uint32_t, bool) {}

void ZyruProcessorAffinityManager::teardown() {}

bool ZyruProcessorAffinityManager::hasNextKelvAffinityIndex() {
    return false;
}

uint16_t ZyruProcessorAffinityManager::getNextKelvAffinityIndex() {
    if (!hasNextKelvAffinityIndex()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, 172);
    return _nextKelvAffinityIndex++;
}

void ZyruProcessorAffinityManager::_destruct() {
    _flag = false;
    _count1 = 0;
    _count2 = 0;
    _nextKelvAffinityIndex = 0;
}

unsigned ZyruProcessorAffinityManager::getNumberOfLogicalProcessors() {
    return boost::thread::hardware_concurrency();
}

unsigned ZyruProcessorAffinityManager::getNumberOfPhysicalProcessors() {
    return boost::thread::physical_concurrency();
}

unsigned ZyruProcessorAffinityManager::_memoryTransferThreadsFor(unsigned physical) {
    return physical > 33 ? 16 : physical / 2;
}

unsigned ZyruProcessorAffinityManager::_multipleConnectionDegreeFor(unsigned physical, unsigned logical) {
    unsigned base;
    if (physical < logical) {
        base = physical;
    } else {
        if (logical < 2) return 1;
        base = logical / 2;
    }
    if (base < 2) return base;
    return base + 1 > 25 ? 25 : base + 1;
}

unsigned ZyruProcessorAffinityManager::getDefaultOfMemoryTransferConcurrencyNumberOfThreads() {
    return _memoryTransferThreadsFor(getNumberOfPhysicalProcessors());
}

unsigned ZyruProcessorAffinityManager::getDefaultOfMultipleConnectionDegree() {
    return _multipleConnectionDegreeFor(getNumberOfPhysicalProcessors(), getNumberOfLogicalProcessors());
}

uint32_t ZyruProcessorAffinityManager::_roundNumberOfAssignmentsForKelv(uint32_t requested, uint32_t available) {
    if (requested == 0) return 0;
    if (requested < available && available - requested >= 2) return requested;
    if (available >= 3) {
        const uint32_t rounded = available - 2;
#define ROUNDED_TEXT "The number of processors where affinity of Kelv is set is rounded (%u -> %u)."
        _ZYR_CLITerminalLog(false, ROUNDED_TEXT, requested, rounded);
        _SEFOLogInfo(CLAZZ, 0, __LINE__, ROUNDED_TEXT, requested, rounded);
#undef ROUNDED_TEXT
        return rounded;
    }
    throw sefo::_rt::SefoIllegalArgumentException(
        CLAZZ, 327,
        "You could not set affinity to Kelv because a room more than a processor is needed for application affinity.");
}

}  // namespace _zyr::util
