#pragma once

namespace _zyr::node {

// The counters of an operation point, printed on request; each operation's
// statistics class derives from it and prints its own counters.
class ZyrnPointStatistics {
public:
    virtual ~ZyrnPointStatistics() = default;
    virtual void printToStd() {}
};

}  // namespace _zyr::node
