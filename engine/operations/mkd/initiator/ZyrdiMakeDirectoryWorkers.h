#pragma once

#include <cstdint>

#include "engine/operations/halves/VuriReportingRequester.h"
#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryCreation.h"
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryManager.h"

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
// refusal or a path in the way is reported at once.
class ZyrdiMakeDirectoryCreator : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryCreator";
    ZyrdiMakeDirectoryCreator(ZyrdiMakeDirectoryManager& manager, VuriModuleState& finder);
    ~ZyrdiMakeDirectoryCreator() override;

protected:
    uint8_t _step() override;

private:
    ZyrdiMakeDirectoryManager& _manager;
    VuriModuleState& _finder;
    ZyrdiMakeDirectoryCreation _creation;
};

// Module 3: reports each created directory to the requesting side and
// completes it on the answer, which comes in on the session's thread.
class ZyrdiMakeDirectoryRequester : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryRequester";
    ZyrdiMakeDirectoryRequester(ZyrdiMakeDirectoryManager& manager, VuriModuleState& creator);
    ~ZyrdiMakeDirectoryRequester() override;

    // Reason 0 accepts; VuriException for a sequence not waiting.
    void notifyResponse(uint32_t sequence, uint16_t reason);

protected:
    uint8_t _step() override;

private:
    ZyrdiMakeDirectoryManager& _manager;
    VuriModuleState& _creator;
};

}  // namespace _zyr::driver::mkd::initiator
