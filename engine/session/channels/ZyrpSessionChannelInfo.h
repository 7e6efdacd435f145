#pragma once

#include <cstdint>

namespace _zyr::proto {

// What the privilege separation asks of its session handler about the
// session's channels; the session handler implements it.
class ZyrpSessionChannelInfo {
public:
    virtual ~ZyrpSessionChannelInfo() = default;

    // Whether the session has a cluster of secondary channels.
    virtual bool hasSecondaryChannelCluster() const = 0;

protected:
    ZyrpSessionChannelInfo() = default;
};

}  // namespace _zyr::proto
