#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/files/VuriWildcardsFilenameFilter.h"
#include "engine/operations/halves/VuriFileOperationRequester.h"
#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkManager.h"

namespace _zyr::driver::renamelink::initiator {

// Module 1: turns each source (each match of a wildcard in its last name)
// into a file with its target under the destination, checked against the
// document roots, and hands it to the requester.
class ZyrdiRenameLinkFinder : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::initiator::ZyrdiRenameLinkFinder";
    static constexpr const char* RENAME_ = "_zyr::driver::rename::initiator::ZyrdiRenameFileFinder";
    static constexpr const char* LINK_ = "_zyr::driver::link::initiator::ZyrdiLinkFileFinder";
    explicit ZyrdiRenameLinkFinder(ZyrdiRenameLinkManager& manager);
    ~ZyrdiRenameLinkFinder() override;

protected:
    uint8_t _step() override;

private:
    VuriRenameLinkFile* _createFile(const std::string& specifier, const std::string& path, uint32_t index,
                                    uint16_t reason);
    uint16_t _checkRoots(const std::string& from, const std::string& to);
    // The reason a pattern's folder may not be listed, 0 when it may.
    uint16_t _refusalOfDirectory(const std::string& path);

    ZyrdiRenameLinkManager& _manager;
    VuriWildcardsFilenameFilter _filter;
    bool _pattern = false;
    ZyrdiRenameLinkSource _patternSource;
    std::string _patternDirectory;
    // Made but not yet taken by the full file map.
    std::unique_ptr<VuriRenameLinkFile> _pending;
};

struct ZyrdiRenameLinkRequesterParts {
    using Manager = ZyrdiRenameLinkManager;
    using File = VuriRenameLinkFile;
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::initiator::ZyrdiRenameLinkRequester";
    static constexpr uint8_t MODULE_ = VuriRenameLinkWire::MODULE_2_;
    // A target that already exists fails that file alone when it is
    // refused in its confirmation.
    static bool abortsOn(uint16_t reason, bool confirming) {
        return VuriRenameLinkReasons::isFailure(reason) &&
               (reason != VuriRenameLinkReasons::REASON_FILE_ALREADY_EXISTS || !confirming);
    }
};

// Module 2: asks the requesting side to confirm each found file and tells
// it the outcome of each performed one; the answers come in on the
// session's thread.
class ZyrdiRenameLinkRequester : public VuriFileOperationRequester<ZyrdiRenameLinkRequesterParts> {
public:
    static constexpr const char* CLAZZ_ = ZyrdiRenameLinkRequesterParts::CLAZZ_;
    static constexpr const char* RENAME_ = "_zyr::driver::rename::initiator::ZyrdiRenameFileRequester";
    static constexpr const char* LINK_ = "_zyr::driver::link::initiator::ZyrdiLinkFileRequester";
    using VuriFileOperationRequester::VuriFileOperationRequester;
};

// Module 3: renames or links every accepted file.
class ZyrdiRenameLinkInvoker : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::initiator::ZyrdiRenameLinkInvoker";
    static constexpr const char* RENAME_ = "_zyr::driver::rename::initiator::ZyrdiRenameRenameInvoker";
    static constexpr const char* LINK_ = "_zyr::driver::link::initiator::ZyrdiLinkLinkCreator";
    ZyrdiRenameLinkInvoker(ZyrdiRenameLinkManager& manager, const ZyrdiRenameLinkRequester& requester);
    ~ZyrdiRenameLinkInvoker() override;

protected:
    uint8_t _step() override;

private:
    uint16_t _perform(VuriRenameLinkFile& file);

    ZyrdiRenameLinkManager& _manager;
    const ZyrdiRenameLinkRequester& _requester;
};

}  // namespace _zyr::driver::renamelink::initiator
