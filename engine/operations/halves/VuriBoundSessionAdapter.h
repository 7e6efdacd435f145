#pragma once

#include "engine/operations/halves/VuriSessionAdapter.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::_session {

// A session adapter bound to the driver half it serves (not owned).
template <class Half>
class VuriBoundSessionAdapter : public VuriSessionAdapter {
public:
    using VuriSessionAdapter::VuriSessionAdapter;

protected:
    void _setHalf(Half* half) { _half = half; }
    // The bound half; SefoIllegalStateException naming clazz when none is.
    Half& _checkHalf(const char* clazz) const {
        if (_half == nullptr) throw sefo::_rt::SefoIllegalStateException(clazz, __LINE__);
        return *_half;
    }

private:
    Half* _half = nullptr;
};

}  // namespace _zyr::driver::_session
