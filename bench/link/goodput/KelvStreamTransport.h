#pragma once
// Kelv in each of its congestion modes, for the goodput table. Built only
// when the Kelv transport's programming interface is in the tree.
#include <memory>
#include <vector>

#include "bench/link/goodput/StreamTransport.h"

namespace zyrbench::link {

std::vector<std::unique_ptr<StreamTransport>> kelvTransports();

}  // namespace zyrbench::link
