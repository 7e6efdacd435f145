#pragma once

#include <cstdint>

#include "engine/operations/halves/VuriRequestingHalfSessionAdapter.h"
#include "engine/operations/chattr/VuriChangeAttributeHalves.h"

namespace _zyr::driver::chattr::session {

// Between the requesting side's half and the session: its answers to the
// file reports and the targets that did not fit into the opening REQUEST
// (in its destination list) go out with the module-finished REQUESTs and
// SIGNALs; received file reports become calls on the half.
class VuriChangeAttributeResponderSessionAdapter
    : public _zyr::driver::_session::VuriReadingHalfSessionAdapter<VuriChangeAttributeRequest,
                                                                   VuriChangeAttributeResponderSessionAdapter> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::chattr::session::VuriChangeAttributeResponderSessionAdapter";

    explicit VuriChangeAttributeResponderSessionAdapter(bool noMoreMessageSignal);
    ~VuriChangeAttributeResponderSessionAdapter() override;

private:
    friend VuriReadingHalfSessionAdapter;
    // One element of a received request, single or multiple.
    template <class M>
    VuriChangeAttributeRequest _read(const M& m, uint16_t abortReason, Half& half) const;
};

}  // namespace _zyr::driver::chattr::session
