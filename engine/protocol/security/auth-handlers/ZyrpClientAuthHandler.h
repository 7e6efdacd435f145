#pragma once

namespace _zyr::proto::security {

// What both sides' client-authentication handlers have in common: the
// session owns and deletes either through this base.
class ZyrpClientAuthHandler {
public:
    virtual ~ZyrpClientAuthHandler() = default;

protected:
    ZyrpClientAuthHandler() = default;
};

}  // namespace _zyr::proto::security
