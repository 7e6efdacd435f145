#include "sefo/io/SefoRandomAccessFileAsynchronousIOManager.h"

#include <memory>

#include "sefo/rt/SefoUnsupportedOperationException.h"

namespace sefo {
namespace io {

namespace {
const char* const CLAZZ = "sefo::io::SefoRandomAccessFileAsynchronousIOManager";
}

SefoRandomAccessFileAsynchronousIOManager::SefoRandomAccessFileAsynchronousIOManager(int32_t fd, bool reading,
                                                                                     int32_t parameter,
                                                                                     int64_t startOffset, int64_t step,
                                                                                     int64_t limit)
    : _fd(fd),
      _reading(reading),
      _parameter(parameter),
      _startOffset(startOffset),
      _currentOffset(startOffset),
      _preAllocationStep(step),
      _preAllocationLimit(limit) {}

SefoRandomAccessFileAsynchronousIOManager* SefoRandomAccessFileAsynchronousIOManager::createInstanceToWrite(
    int32_t fd, int32_t, int32_t parameter, int64_t step, int64_t limit, int64_t startOffset) {
    std::unique_ptr<SefoRandomAccessFileAsynchronousIOManager> m(
        new SefoRandomAccessFileAsynchronousIOManager(fd, false, parameter, startOffset, step, limit));
    m->_setup();
    return m.release();
}

SefoRandomAccessFileAsynchronousIOManager* SefoRandomAccessFileAsynchronousIOManager::createInstanceToRead(
    int32_t fd, int32_t, int64_t startOffset) {
    std::unique_ptr<SefoRandomAccessFileAsynchronousIOManager> m(
        new SefoRandomAccessFileAsynchronousIOManager(fd, true, 0, startOffset, 0, 0));
    m->_setup();
    return m.release();
}

void SefoRandomAccessFileAsynchronousIOManager::_setup() {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

void SefoRandomAccessFileAsynchronousIOManager::changeOffset(int64_t) {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

void SefoRandomAccessFileAsynchronousIOManager::submit(const void*, int64_t) {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

void SefoRandomAccessFileAsynchronousIOManager::complete(int64_t&, int64_t&) {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

void SefoRandomAccessFileAsynchronousIOManager::close_() {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

void SefoRandomAccessFileAsynchronousIOManager::_fallocate(int32_t, int64_t, int64_t, bool) {
    throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
}

int64_t SefoRandomAccessFileAsynchronousIOManager::_runIncrementalPreAllocation() {
    if (_preAllocationStep > 0 && _currentOffset - _startOffset <= _preAllocationStep &&
        _currentOffset + _preAllocationStep <= _preAllocationLimit) {
        _fallocate(_fd, _currentOffset, _preAllocationStep, true);
    }
    return _preAllocationStep;
}

}  // namespace io
}  // namespace sefo
