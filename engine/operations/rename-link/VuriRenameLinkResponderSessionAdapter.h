#pragma once

#include "engine/operations/VuriFileOperationResponderSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkHalves.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::driver::renamelink::session {

// The requesting side's adapter of a rename or link: the sources that did
// not fit into the opening REQUEST go in trailing ones' source lists, and
// each received element is read as a rename or a link request by kind.
class VuriRenameLinkResponderSessionAdapter
    : public _zyr::driver::_session::VuriFileOperationResponderSessionAdapter<VuriRenameLinkResponderCallbacks,
                                                                              VuriRenameLinkFileRequest> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::session::VuriRenameLinkResponderSessionAdapter";

    VuriRenameLinkResponderSessionAdapter(VuriRenameLinkKind kind, bool noMoreMessageSignal);
    ~VuriRenameLinkResponderSessionAdapter() override;

private:
    VuriRenameLinkFileRequest _decode(const _zyr::proto::msg::ZyrpSingleFileRequestMessage& message,
                                      uint16_t abortReason, VuriRenameLinkResponderCallbacks& half) const override;
    VuriRenameLinkFileRequest _decode(const _zyr::proto::msg::ZyrpMultipleFileRequestMessage& message,
                                      uint16_t abortReason, VuriRenameLinkResponderCallbacks& half) const override;

    const VuriRenameLinkKind _kind;
};

}  // namespace _zyr::driver::renamelink::session
