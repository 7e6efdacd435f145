#pragma once

#include <cstdint>

#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/working-directory/responder/ZyrdrPrintWorkingDirectoryManager.h"

namespace _zyr::driver::pwd::responder {

// Module 1 of the requesting side: hands each received text to the output
// listener in arrival order; once the text reception has ended and nothing
// is left, writes the closing line break and ends. It waits on the half's
// work signal while there is nothing to hand over.
class ZyrdrPrintWorkingDirectoryReceiver : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::pwd::responder::ZyrdrPrintWorkingDirectoryReceiver";

    explicit ZyrdrPrintWorkingDirectoryReceiver(ZyrdrPrintWorkingDirectoryManager& manager);
    ~ZyrdrPrintWorkingDirectoryReceiver() override;

protected:
    uint8_t _step() override;

private:
    ZyrdrPrintWorkingDirectoryManager& _manager;
};

}  // namespace _zyr::driver::pwd::responder
