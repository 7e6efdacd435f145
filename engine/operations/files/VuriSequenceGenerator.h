#pragma once

#include <cstdint>

#include "engine/runtime/ZyruSequenceGenerator.h"

namespace _zyr::driver {

// Operation-local sequence numbers: the prefix or-ed with a counter that
// runs from 1 to the maximum and starts again at 1.
class VuriSequenceGenerator : public _zyr::util::ZyruSequenceGenerator {
public:
    VuriSequenceGenerator() = default;
    VuriSequenceGenerator(uint32_t maximum, uint32_t prefix) : ZyruSequenceGenerator(maximum, prefix) {}
    VuriSequenceGenerator(const VuriSequenceGenerator& other) = default;
    VuriSequenceGenerator& operator=(const VuriSequenceGenerator& other) = default;
    ~VuriSequenceGenerator() override = default;
};

}  // namespace _zyr::driver
