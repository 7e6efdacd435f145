#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/VuriSignalledWorker.h"
#include "engine/operations/remove/initiator/ZyrdriManager.h"

namespace _zyr::driver::remove::initiator {

// Module 3: asks the requesting side to confirm each found entry and tells
// it the outcome of each removed one; the answers come in on the session's
// thread.
class ZyrdriFileRequester : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::initiator::ZyrdriFileRequester";

    ZyrdriFileRequester(ZyrdriManager& manager, VuriModuleState& finder);
    ~ZyrdriFileRequester() override;
    // Once, before start.
    void setPerformerState(VuriModuleState& remover) { _remover = &remover; }

    // Reason 0 accepts; VuriException for a sequence not waiting.
    void notifyFileResponse(uint32_t sequence, uint16_t reason);
    // No entry waits for a confirmation and none will come.
    bool isConfirmingFinished() const;

protected:
    uint8_t _step() override;

private:
    template <class Offer>
    void _offerUntilTaken(Offer&& offer);

    ZyrdriManager& _manager;
    VuriModuleState& _finder;
    VuriModuleState* _remover = nullptr;
};

// Module 2: removes every accepted entry, and the directories it leaves
// empty, each from a descriptor of its parent opened beneath the document
// root without following a link.
class ZyrdriFileRemover : public VuriSignalledWorker {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::initiator::ZyrdriFileRemover";

    ZyrdriFileRemover(ZyrdriManager& manager, const ZyrdriFileRequester& requester);
    ~ZyrdriFileRemover() override;

protected:
    uint8_t _step() override;

private:
    // 0, or the reason the entry could not be removed; deleted tells
    // whether it was.
    uint16_t _remove(VuriRemoveFile& file, bool& deleted);
    // Removes the empty directory at path; false when it holds entries
    // (or is gone).
    bool _removeEmptyDirectory(const std::string& path);
    bool _removeParents(const VuriRemoveFile& file);
    // The parent directory of path, opened once and kept while the entries
    // that follow share it; -1 and the reason when refused.
    int _parent(const std::string& path, uint16_t& reason);
    void _closeParent();

    ZyrdriManager& _manager;
    const ZyrdriFileRequester& _requester;
    std::string _parentPath;
    int _parentFd = -1;
};

}  // namespace _zyr::driver::remove::initiator
