#include "engine/session/channels/ZyrpSessionSecondaryChannelServiceProperties.h"

namespace _zyr::proto {

ZyrpSessionSecondaryChannelServiceProperties* ZyrpSessionSecondaryChannelServiceProperties::createClone() const {
    return new ZyrpSessionSecondaryChannelServiceProperties(*this);
}

void ZyrpSessionSecondaryChannelServiceProperties::query(ZyrpSessionSecondaryChannelServiceProperties& other) const {
    other = *this;
}

}  // namespace _zyr::proto
