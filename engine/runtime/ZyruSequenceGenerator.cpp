/*
 * Hands out numbers that run from 1 to a maximum, with fixed prefix bits mixed in. _reset sets the
 * range and next() advances _counter under _lock; the copy operations carry the position along, so
 * a copy goes on where its source stood.
 */
#include "engine/runtime/ZyruSequenceGenerator.h"

#include <new>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::util {

namespace {
const char* const CLAZZ = "_zyr::util::ZyruSequenceGenerator";
}

ZyruSequenceGenerator::ZyruSequenceGenerator() {
    _reset(0xFFFFFFFFu, 0);
}

ZyruSequenceGenerator::ZyruSequenceGenerator(uint32_t maximum, uint32_t prefix) {
    _reset(maximum, prefix);
}

ZyruSequenceGenerator::ZyruSequenceGenerator(const ZyruSequenceGenerator& other) {
    _copyInDeep(other);
}

ZyruSequenceGenerator& ZyruSequenceGenerator::operator=(const ZyruSequenceGenerator& other) {
    // Without this test, self-assignment would zero the fields in _destruct before they are
    // copied.
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

ZyruSequenceGenerator::~ZyruSequenceGenerator() {
    _destruct();
}

ZyruSequenceGenerator* ZyruSequenceGenerator::createClone() const {
    try {
        return new ZyruSequenceGenerator(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, 76, e);
    }
}

void ZyruSequenceGenerator::reset(uint32_t maximum, uint32_t prefix) {
    _reset(maximum, prefix);
}

void ZyruSequenceGenerator::_reset(uint32_t maximum, uint32_t prefix) {
    _maximumAsSet = maximum;
    _prefix = prefix;
    _maximum = maximum;
    _counter = 1;
}

uint32_t ZyruSequenceGenerator::next() {
    std::lock_guard<std::mutex> guard(_lock);
    // Counting up from 1, the first overlap is at the prefix's lowest set bit: prefix 0x100 yields
    // 0x101 to 0x1FF, then 0x101 again.
    if ((_counter & _prefix) != 0) {
        // Counter 1 overlapping the prefix: no number can be made at all.
        if (_counter == 1) throw sefo::_rt::SefoIllegalStateException(CLAZZ, 93);
        _counter = 1;
    }
    const uint32_t result = _prefix | _counter;
    // Comparing before adding keeps a maximum of 0xFFFFFFFF from wrapping to 0.
    _counter = _counter < _maximum ? _counter + 1 : 1;
    return result;
}

// _lock is not copied and not taken, so other must not be in use by next() meanwhile.
void ZyruSequenceGenerator::_copyInDeep(const ZyruSequenceGenerator& other) {
    _maximumAsSet = other._maximumAsSet;
    _prefix = other._prefix;
    _maximum = other._maximum;
    _counter = other._counter;
}

void ZyruSequenceGenerator::_destruct() {
    _maximumAsSet = 0;
    _prefix = 0;
    _maximum = 0;
    _counter = 0;
}

}  // namespace _zyr::util
