#pragma once

namespace _zyr::proto::msg::filter {

// What a reader that waits for memory asks its filter's owner: whether the
// application has finished, so that waiting is pointless.
class ZyrpMessageIOFilterCallback {
public:
    virtual ~ZyrpMessageIOFilterCallback() = default;
    virtual bool isApplicationFinished() = 0;
};

}  // namespace _zyr::proto::msg::filter
