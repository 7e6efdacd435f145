#pragma once
// The owning side's remove modules beside the finder: the file requester
// (module 3), on the framework's requester, and the file remover (module 2).

#include <cstdint>
#include <string>

#include "engine/operations/halves/VuriFileOperationRequester.h"
#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/remove/initiator/ZyrdriManager.h"
#include "engine/operations/remove/initiator/ZyrdriOpenDirectories.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"

namespace _zyr::driver::remove::initiator {

struct ZyrdriFileRequesterParts {
    using Manager = ZyrdriManager;
    using File = VuriRemoveFile;
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::initiator::ZyrdriFileRequester";
    static constexpr uint8_t MODULE_ = VuriRemoveWire::MODULE_3_;
    static constexpr const char* SECURITY_ =
        "You have a security error during requesting deletion of files or directories";
    // An entry the other side had no room for fails alone.
    static bool abortsOn(uint16_t reason, bool) {
        return _zyr::proto::msg::ZyrpReasonCodes::isFailure(reason) &&
               reason != _zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_REQQ_FULL;
    }
};

// Module 3: asks the requesting side to confirm each found entry and tells
// it the outcome of each removed one.
class ZyrdriFileRequester : public VuriFileOperationRequester<ZyrdriFileRequesterParts> {
public:
    static constexpr const char* CLAZZ_ = ZyrdriFileRequesterParts::CLAZZ_;
    using VuriFileOperationRequester::VuriFileOperationRequester;
};

// Module 2: removes every accepted entry, and the directories it leaves
// empty, each by its name from a descriptor of the directory the finder
// found it in (ZyrdriOpenDirectories), never from what its path names by
// now.
class ZyrdriFileRemover : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::initiator::ZyrdriFileRemover";

    ZyrdriFileRemover(ZyrdriManager& manager, const ZyrdriFileRequester& requester);
    ~ZyrdriFileRemover() override;

    // Under document roots the remover's thread removes entries only
    // beneath the roots that grant deleting, as the kernel judges at each
    // removal: one in a folder moved out of them after its check fails.
    void run() override;

protected:
    uint8_t _step() override;

private:
    // 0, or the reason the entry could not be removed; deleted tells
    // whether it was.
    uint16_t _remove(VuriRemoveFile& file, bool& deleted);
    // Removes the empty directory at path from parent, the directory the
    // finder found it in; false when it holds entries (or is gone).
    bool _removeEmptyDirectory(const VuriRemoveDirectory* parent, const std::string& path);
    bool _removeParents(const VuriRemoveFile& file);

    ZyrdriManager& _manager;
    const ZyrdriFileRequester& _requester;
    ZyrdriOpenDirectories _directories;
};

}  // namespace _zyr::driver::remove::initiator
