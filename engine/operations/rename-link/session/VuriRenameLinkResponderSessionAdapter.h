#pragma once

#include <cstdint>

#include "engine/operations/halves/VuriRequestingHalfSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkHalves.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::driver::renamelink::session {

// Between the requesting side's half and the session: its FILE RESPONSEs
// and the sources that did not fit into the opening REQUEST go out with
// the module-finished REQUESTs and SIGNALs; received FILE REQUESTs
// (confirm or notify, read by kind) become calls on the half.
class VuriRenameLinkResponderSessionAdapter
    : public _zyr::driver::_session::VuriReadingHalfSessionAdapter<VuriRenameLinkFileRequest,
                                                                   VuriRenameLinkResponderSessionAdapter> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::session::VuriRenameLinkResponderSessionAdapter";

    VuriRenameLinkResponderSessionAdapter(VuriRenameLinkKind kind, bool noMoreMessageSignal);
    ~VuriRenameLinkResponderSessionAdapter() override;

private:
    friend VuriReadingHalfSessionAdapter;
    // One element of a received request, single or multiple.
    template <class M>
    VuriRenameLinkFileRequest _read(const M& m, uint16_t abortReason, Half& half) const;

    const VuriRenameLinkKind _kind;
};

}  // namespace _zyr::driver::renamelink::session
