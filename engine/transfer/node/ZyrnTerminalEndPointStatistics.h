#pragma once

#include "engine/operations/statistics/ZyrnEndPointSessionStatistics.h"

namespace _zyr::node {

// What a terminal's session counted over all the operations it carried;
// the terminal runs no half of its own.
class ZyrnTerminalEndPointStatistics : public ZyrnEndPointSessionStatistics {};

}  // namespace _zyr::node
