#pragma once

#include "engine/runtime/ZyrException.h"

namespace _zyr::ipc {

// A refused or failed hand-over of an object's state to another process.
class ZyrInterProcessException : public _zyr::_rt::ZyrException {
public:
    ZyrInterProcessException() noexcept;
    ZyrInterProcessException(const ZyrInterProcessException& other) noexcept;
    ZyrInterProcessException(std::string clazzName, int32_t lineNumber) noexcept;
    ZyrInterProcessException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    ZyrInterProcessException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    ~ZyrInterProcessException() noexcept override;

    ZyrInterProcessException& operator=(const ZyrInterProcessException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;

protected:
    void _copyInDeep(const ZyrInterProcessException& other) noexcept;
    void _destruct() noexcept;
};

}  // namespace _zyr::ipc
