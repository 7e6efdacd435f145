#pragma once

#include <cstdint>

#include "engine/operations/halves/VuriRequestingHalfSessionAdapter.h"
#include "engine/operations/mkd/VuriMakeDirectoryHalves.h"

namespace _zyr::driver::mkd::session {

// Between the requesting side's half and the session: its answers to the
// directory reports and the targets that did not fit into the opening
// REQUEST (in its destination list) go out with the module-finished
// REQUESTs and SIGNALs; received directory reports become calls on the half.
class VuriMakeDirectoryResponderSessionAdapter
    : public _zyr::driver::_session::VuriReadingHalfSessionAdapter<VuriMakeDirectoryRequest,
                                                                   VuriMakeDirectoryResponderSessionAdapter> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::session::VuriMakeDirectoryResponderSessionAdapter";

    explicit VuriMakeDirectoryResponderSessionAdapter(bool noMoreMessageSignal);
    ~VuriMakeDirectoryResponderSessionAdapter() override;

private:
    friend VuriReadingHalfSessionAdapter;
    // One element of a received request, single or multiple.
    template <class M>
    VuriMakeDirectoryRequest _read(const M& m, uint16_t abortReason, Half& half) const;
};

}  // namespace _zyr::driver::mkd::session
