#pragma once

#include "engine/tools-api/evt/ZyrFileOperationEvents.h"

namespace zyr::evt::chattr {

class ZyrChangeAttributeEvent : public ZyrFileOperationEvent {};

// What a change of attributes reports: its begin and its end only.
class ZyrChangeAttributeEventListener : public ZyrEventListener {
public:
    virtual void changeAttributeStarted(const ZyrChangeAttributeEvent&) {}
    virtual void changeAttributeCompleted(const ZyrChangeAttributeEvent&) {}
    virtual void changeAttributeFailed(const ZyrChangeAttributeEvent&) {}
};

}  // namespace zyr::evt::chattr
