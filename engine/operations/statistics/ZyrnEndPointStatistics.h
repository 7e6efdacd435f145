#pragma once

#include "engine/operations/statistics/ZyrnPointStatistics.h"

namespace _zyr::node {

// The statistics base of the operation endpoints.
class ZyrnEndPointStatistics : public ZyrnPointStatistics {
public:
    ~ZyrnEndPointStatistics() override = default;
};

}  // namespace _zyr::node
