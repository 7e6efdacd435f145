#pragma once

#include <string>

#include "engine/operations/VuriStringConverter.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::transfer::session {

// The converter a session adapter gives its queues: every path goes
// through the attached driver half's convert and invert, so that the
// half's conversion statistics count them. Before a half is attached both
// throw SefoIllegalStateException.
template <class Half>
class ZyrpSessionHalfConverter : public _zyr::driver::VuriStringConverter {
public:
    void bind(Half* half) { _half = half; }

    _zyr::proto::ZyrpString* convert(const std::string& text) const override { return _checkHalf().convert(text); }
    std::string invert(const _zyr::proto::ZyrpString& text) const override { return _checkHalf().invert(text); }

private:
    Half& _checkHalf() const {
        if (_half == nullptr)
            throw sefo::_rt::SefoIllegalStateException("_zyr::driver::transfer::session::ZyrpSessionHalfConverter",
                                                       __LINE__);
        return *_half;
    }

    Half* _half = nullptr;
};

}  // namespace _zyr::driver::transfer::session
