#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "engine/operations/halves/VuriReportingRequester.h"
#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/files/VuriWildcardsFilenameFilter.h"
#include "engine/operations/chattr/VuriChangeAttributeWire.h"
#include "engine/operations/chattr/initiator/ZyrdiChangeAttributeManager.h"

namespace _zyr::driver::chattr::initiator {

// Module 1: turns each path into a file record, resolved against the
// authenticated user's home ("~", "~name") and the session's working
// directory, and hands it to the modifier; a last name with "*", "?" or
// "[...]" stands for the matching entries of its directory.
class ZyrdiChangeAttributeFinder : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::chattr::initiator::ZyrdiChangeAttributeFinder";
    explicit ZyrdiChangeAttributeFinder(ZyrdiChangeAttributeManager& manager);
    ~ZyrdiChangeAttributeFinder() override;

protected:
    uint8_t _step() override;

private:
    // One file to hand on: its target's index, its specifier and its path.
    struct Found {
        uint32_t index = 0;
        std::string specifier;
        std::string path;
        uint16_t abortReason = 0;
    };
    VuriChangeAttributeFile& _offer(const Found& found);
    // 0 when the roots let the entries of the directory at path change.
    uint16_t _refusalOfDirectory(const std::string& path);

    ZyrdiChangeAttributeManager& _manager;
    // The pattern being listed: its target's index, its directory and that
    // directory's device and inode.
    VuriWildcardsFilenameFilter _filter;
    bool _listing = false;
    uint32_t _listingIndex = 0;
    std::string _listingDirectory;
    struct stat _listed {};
};

// Module 2: changes each found file (and the tree below it when asked)
// and hands it to the requester; a file that could not be changed is
// reported at once with its reason.
class ZyrdiChangeAttributeModifier : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::chattr::initiator::ZyrdiChangeAttributeModifier";
    ZyrdiChangeAttributeModifier(ZyrdiChangeAttributeManager& manager, VuriModuleState& finder);
    ~ZyrdiChangeAttributeModifier() override;

protected:
    uint8_t _step() override;

private:
    // 0 when the file was changed, else its reason.
    uint16_t _modify(VuriChangeAttributeFile& file);
    uint16_t _change(VuriChangeAttributeFile& file);

    ZyrdiChangeAttributeManager& _manager;
    VuriModuleState& _finder;
};

struct ZyrdiChangeAttributeRequesterParts {
    using Manager = ZyrdiChangeAttributeManager;
    using File = VuriChangeAttributeFile;
    static constexpr const char* CLAZZ_ = "_zyr::driver::chattr::initiator::ZyrdiChangeAttributeRequester";
    static constexpr uint8_t MODULE_ = VuriChangeAttributeWire::MODULE_REQUESTER_;
    // A refused access is logged as the exception's own text, as the
    // finder's and the modifier's are.
    static constexpr const char* SECURITY_ = nullptr;
    static uint16_t completedReason(const File&) { return 0; }
};

// Module 3: reports each changed file to the requesting side and completes
// it on the answer.
using ZyrdiChangeAttributeRequester = VuriReportingRequester<ZyrdiChangeAttributeRequesterParts>;

}  // namespace _zyr::driver::chattr::initiator
