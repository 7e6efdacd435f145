#pragma once

#include <cstdint>
#include <mutex>

namespace _zyr::util {

// Thread-safe 32-bit sequence numbers from 1 to a maximum, starting again at
// 1, each OR-ed with a fixed prefix. A counter that reaches the prefix's bits
// starts again at 1.
class ZyruSequenceGenerator {
public:
    ZyruSequenceGenerator();
    ZyruSequenceGenerator(uint32_t maximum, uint32_t prefix);
    ZyruSequenceGenerator(const ZyruSequenceGenerator& other);
    ZyruSequenceGenerator& operator=(const ZyruSequenceGenerator& other);
    virtual ~ZyruSequenceGenerator();

    // A new heap copy owned by the caller.
    virtual ZyruSequenceGenerator* createClone() const;
    // Not safe beside next().
    virtual void reset(uint32_t maximum, uint32_t prefix);
    virtual uint32_t next();

protected:
    void _reset(uint32_t maximum, uint32_t prefix);
    void _copyInDeep(const ZyruSequenceGenerator& other);
    void _destruct();

private:
    uint32_t _maximumAsSet = 0;
    uint32_t _prefix = 0;
    std::mutex _lock;
    uint32_t _maximum = 0;
    uint32_t _counter = 0;
};

}  // namespace _zyr::util
