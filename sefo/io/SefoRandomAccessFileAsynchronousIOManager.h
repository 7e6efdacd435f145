#pragma once
// Asynchronous reads and writes with incremental pre-allocation. This
// platform offers neither through this interface: every entry raises
// SefoUnsupportedOperationException and no random-access file ever owns a
// manager; callers use the synchronous operations.
#include <cstdint>

namespace sefo {
namespace io {

class SefoRandomAccessFileAsynchronousIOManager {
public:
    static SefoRandomAccessFileAsynchronousIOManager* createInstanceToWrite(int32_t fd, int32_t ignored,
                                                                            int32_t parameter,
                                                                            int64_t preAllocationStep,
                                                                            int64_t preAllocationLimit,
                                                                            int64_t startOffset);
    static SefoRandomAccessFileAsynchronousIOManager* createInstanceToRead(int32_t fd, int32_t ignored,
                                                                           int64_t startOffset);

    virtual ~SefoRandomAccessFileAsynchronousIOManager() = default;

    void changeOffset(int64_t offset);
    void submit(const void* buffer, int64_t length);
    void complete(int64_t& done, int64_t& result);
    void close_();

    // Pre-allocates the next step when the written range has reached it and
    // the step stays under the limit; answers the step.
    int64_t _runIncrementalPreAllocation();

protected:
    SefoRandomAccessFileAsynchronousIOManager(int32_t fd, bool reading, int32_t parameter, int64_t startOffset,
                                              int64_t step, int64_t limit);
    void _setup();
    void _fallocate(int32_t fd, int64_t offset, int64_t length, bool keepSize);

private:
    int32_t _fd;
    [[maybe_unused]] bool _reading;
    [[maybe_unused]] int32_t _parameter;
    int64_t _startOffset;
    int64_t _currentOffset;
    int64_t _preAllocationStep;
    int64_t _preAllocationLimit;
};

}  // namespace io
}  // namespace sefo
