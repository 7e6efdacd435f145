#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "engine/operations/working-directory/VuriPrintWorkingDirectorySideManager.h"
#include "engine/operations/working-directory/initiator/ZyrdiPrintWorkingDirectoryOutput.h"

namespace _zyr::driver::pwd::session {
class VuriPrintWorkingDirectoryInitiatorSessionAdapter;
}

namespace _zyr::driver::pwd::initiator {

// The accepting side's manager: the sequence of its texts (1 for the only
// one of an operation, 65,535 at most, then 1 again) and the parameter
// lines written at set-up.
class ZyrdiPrintWorkingDirectoryManager : public VuriPrintWorkingDirectorySideManager {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::pwd::initiator::ZyrdiPrintWorkingDirectoryManager";
    static constexpr const char* LISTENER_CLAZZ_ =
        "_zyr::driver::pwd::initiator::ZyrdiPrintWorkingDirectoryEventListenerImpl";

    ZyrdiPrintWorkingDirectoryManager();
    ~ZyrdiPrintWorkingDirectoryManager() override;

    void setup(session::VuriPrintWorkingDirectorySessionManager& sessionManager,
               const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter,
               session::VuriPrintWorkingDirectoryInitiatorSessionAdapter* adapter);
    session::VuriPrintWorkingDirectoryInitiatorSessionAdapter& adapter() const;
    uint32_t nextSequence();

private:
    std::atomic<uint32_t> _sequence{0};
    ZyrdiPrintWorkingDirectoryOutput _output;
};

}  // namespace _zyr::driver::pwd::initiator
