#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/working-directory/initiator/ZyrdiPrintWorkingDirectoryManager.h"

namespace _zyr::driver::pwd::initiator {

// Module 1 of the accepting side: resolves the session's working
// directory once, as stored (logical, or neither switch) or with its links
// and dot components resolved (physical, which wins when both are set),
// sends it as one text, waits until the session has taken it when the
// peer hears of finished modules, and ends.
class ZyrdiPrintWorkingDirectoryResolver : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::pwd::initiator::ZyrdiPrintWorkingDirectoryResolver";

    explicit ZyrdiPrintWorkingDirectoryResolver(ZyrdiPrintWorkingDirectoryManager& manager);
    ~ZyrdiPrintWorkingDirectoryResolver() override;

    // The directory to print: the stored one, or its canonical path when
    // physical (the normalised path when that cannot be made for a reason
    // other than access, which throws SefoSecurityException, or an I/O
    // error, SefoIOException).
    static std::string resolve(const std::string& workingDirectory, bool physical);

protected:
    uint8_t _step() override;

private:
    ZyrdiPrintWorkingDirectoryManager& _manager;
};

}  // namespace _zyr::driver::pwd::initiator
