#pragma once

#include <cstdint>

#include "engine/operations/files/VuriSequenceGenerator.h"

namespace _zyr::driver {

// The sequences of an operation's files. The two sides of a transfer number
// theirs with disjoint prefixes (0 and 0x80000000 under the maximum
// 0x7FFFFFFF) so that they never collide.
class VuriOperationFileSequenceGenerator : public VuriSequenceGenerator {
public:
    VuriOperationFileSequenceGenerator() = default;
    VuriOperationFileSequenceGenerator(uint32_t maximum, uint32_t prefix) : VuriSequenceGenerator(maximum, prefix) {}
    VuriOperationFileSequenceGenerator(const VuriOperationFileSequenceGenerator& other) = default;
    VuriOperationFileSequenceGenerator& operator=(const VuriOperationFileSequenceGenerator& other) = default;
    ~VuriOperationFileSequenceGenerator() override = default;
};

}  // namespace _zyr::driver
