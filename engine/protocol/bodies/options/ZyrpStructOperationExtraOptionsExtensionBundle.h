#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructExtensionBodyBundle.h"
#include "engine/protocol/bodies/options/ZyrpStructOperationExtraOptionsExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// An operation's extra options as a run of code-23 bodies, one record each:
// a writer with several values of one field (filter rules, maps, mode
// modifiers) fixes the body it fills and puts the next value into a fresh
// body of the same type. The accessors work on the current body: the one
// being filled, or the listed one the iterator reached.
class ZyrpStructOperationExtraOptionsExtensionBundle
    : public ZyrpStructExtensionBodyBundle<ZyrpStructOperationExtraOptionsExtensionBody> {
public:
    using Body = ZyrpStructOperationExtraOptionsExtensionBody;

    ZyrpStructOperationExtraOptionsExtensionBundle();

    // An unknown type is SefoIllegalArgumentException before any body is
    // made; a current body that holds a record SefoIllegalStateException.
    void setOperationType(uint8_t type);
    // 0 without a current body.
    uint8_t getOperationType() const { return _current() ? _current()->getOperationType() : 0; }
    bool hasChangeAttributesExtraOptions() const { return _current() && _current()->hasChangeAttributesExtraOptions(); }
    bool hasRemoteOperationExtraOptions() const { return _current() && _current()->hasRemoteOperationExtraOptions(); }
    bool hasTransferExtraOptions() const { return _current() && _current()->hasTransferExtraOptions(); }
    // The current body's record of that kind, else SefoIllegalStateException.
    ZyrpStructChangeAttributesExtraOptions& getChangeAttributesExtraOptions() const {
        return _held().getChangeAttributesExtraOptions();
    }
    ZyrpStructRemoteOperationExtraOptions& getRemoteOperationExtraOptions() const {
        return _held().getRemoteOperationExtraOptions();
    }
    ZyrpStructTransferExtraOptions& getTransferExtraOptions() const { return _held().getTransferExtraOptions(); }

    // Appends the body being filled; a listed body is never appended again.
    void fixExtraOptions() { _fix_member(); }
    size_t getNumberOfExtraOptions() const { return _number_of_members(); }
    void resetExtraOptionsIterator() { _reset_iterator(); }
    bool hasNextExtraOptions() const { return _has_next(); }
    // Past the end: ZyrpStructException.
    void nextExtraOptions() { _next(); }

private:
    const Body& _held() const;
};

}  // namespace _zyr::proto::msg::_struct::body
