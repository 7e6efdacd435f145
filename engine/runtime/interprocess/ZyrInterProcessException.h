#pragma once

#include "sefo/rt/SefoExceptionOn.h"
#include "engine/runtime/ZyrException.h"

namespace _zyr::ipc {

// A refused or failed hand-over of an object's state to another process.
class ZyrInterProcessException : public sefo::_rt::SefoExceptionOn<ZyrInterProcessException, _zyr::_rt::ZyrException> {
public:
    static constexpr const char* CLASS_NAME_ = "_zyr::ipc::ZyrInterProcessException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace _zyr::ipc
