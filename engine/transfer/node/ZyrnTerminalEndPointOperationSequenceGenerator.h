#pragma once

#include <cstdint>

#include "engine/runtime/ZyruSequenceGenerator.h"

namespace _zyr::node {

// The operation sequences of one terminal session: 1, 2, ... 0xFFFF, then 1
// again; never 0, which marks an operation without a sequence.
class ZyrnTerminalEndPointOperationSequenceGenerator : public _zyr::util::ZyruSequenceGenerator {
public:
    static constexpr uint32_t MAXIMUM_ = 0xFFFF;

    ZyrnTerminalEndPointOperationSequenceGenerator() : ZyruSequenceGenerator(MAXIMUM_, 0) {}

    uint16_t nextSequence() { return static_cast<uint16_t>(next()); }
};

}  // namespace _zyr::node
