#pragma once

#include <cstdint>

#include "engine/operations/halves/VuriReportingRequester.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryCreation.h"
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryManager.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"

namespace _zyr::driver::mkd::initiator {

// Module 2: turns each path into a directory record, resolved against the
// authenticated user's home ("~", "~name") and the session's working
// directory, and hands it to the creator.
class ZyrdiMakeDirectoryFinder : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryFinder";
    explicit ZyrdiMakeDirectoryFinder(ZyrdiMakeDirectoryManager& manager);
    ~ZyrdiMakeDirectoryFinder() override;

protected:
    uint8_t _step() override;

private:
    ZyrdiMakeDirectoryManager& _manager;
};

// Module 1: creates each found directory (with its missing parents when
// asked) and hands it to the requester; one that cannot be made for a
// refusal or a path in the way is reported at once. Under document roots
// its thread makes directories only beneath the roots that grant writing,
// as the kernel judges at each making (VuriLandlockRules): one in a folder
// moved out of them after its check fails.
class ZyrdiMakeDirectoryCreator : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryCreator";
    ZyrdiMakeDirectoryCreator(ZyrdiMakeDirectoryManager& manager, VuriModuleState& finder);
    ~ZyrdiMakeDirectoryCreator() override;

    // Under document roots the creator's thread makes directories only
    // beneath the roots that grant writing, as the kernel judges at each
    // making: none is made in a folder moved out of them after its check.
    void run() override;

protected:
    uint8_t _step() override;

private:
    ZyrdiMakeDirectoryManager& _manager;
    VuriModuleState& _finder;
    ZyrdiMakeDirectoryCreation _creation;
};

struct ZyrdiMakeDirectoryRequesterParts {
    using Manager = ZyrdiMakeDirectoryManager;
    using File = VuriMakeDirectoryDirectory;
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryRequester";
    static constexpr uint8_t MODULE_ = VuriMakeDirectoryWire::MODULE_REQUESTER_;
    static constexpr const char* SECURITY_ = "You have a security error during requesting creation of directories";
    // The creation's own reason (an existing directory's) stays.
    static uint16_t completedReason(const File& directory) { return directory.getReason(); }
};

// Module 3: reports each created directory to the requesting side and
// completes it on the answer, which comes in on the session's thread.
using ZyrdiMakeDirectoryRequester = VuriReportingRequester<ZyrdiMakeDirectoryRequesterParts>;

}  // namespace _zyr::driver::mkd::initiator
