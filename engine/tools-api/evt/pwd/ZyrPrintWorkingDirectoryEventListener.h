#pragma once

#include "engine/tools-api/evt/ZyrFileOperationEvents.h"

namespace zyr::evt::pwd {

class ZyrPrintWorkingDirectoryEvent : public ZyrFileOperationEvent {};

// What a printing of the working directory reports: its begin and its end only.
class ZyrPrintWorkingDirectoryEventListener : public ZyrEventListener {
public:
    virtual void printWorkingDirectoryStarted(const ZyrPrintWorkingDirectoryEvent&) {}
    virtual void printWorkingDirectoryCompleted(const ZyrPrintWorkingDirectoryEvent&) {}
    virtual void printWorkingDirectoryFailed(const ZyrPrintWorkingDirectoryEvent&) {}
};

}  // namespace zyr::evt::pwd
