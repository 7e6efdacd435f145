#pragma once

#include "engine/tools-api/evt/ZyrFileOperationEvents.h"

namespace zyr::evt::listraw {

class ZyrListRawEvent : public ZyrFileOperationEvent {};

// What a raw listing reports: its begin and its end only.
class ZyrListRawEventListener : public ZyrEventListener {
public:
    virtual void listRawStarted(const ZyrListRawEvent&) {}
    virtual void listRawCompleted(const ZyrListRawEvent&) {}
    virtual void listRawFailed(const ZyrListRawEvent&) {}
};

}  // namespace zyr::evt::listraw
