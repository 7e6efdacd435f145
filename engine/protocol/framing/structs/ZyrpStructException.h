#pragma once

#include "engine/runtime/ZyrpException.h"

namespace _zyr::proto::msg::_struct {

// A wire structure (header, extension header or body) that is malformed. The
// reason is always 0; the structure logs what is wrong before it throws.
class ZyrpStructException : public _zyr::proto::ZyrpException {
public:
    ZyrpStructException() noexcept;
    ZyrpStructException(const ZyrpStructException& other) noexcept;
    ZyrpStructException(std::string clazzName, int32_t lineNumber) noexcept;
    ZyrpStructException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    ZyrpStructException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    ZyrpStructException(std::string clazzName, int32_t lineNumber, std::string message,
                        const sefo::_rt::SefoException* cause) noexcept;
    ~ZyrpStructException() noexcept override;

    ZyrpStructException& operator=(const ZyrpStructException& other) noexcept;

    const char* what() const noexcept override;
    // A new heap copy owned by the caller; null when memory runs out.
    sefo::_rt::SefoException* createClone() const noexcept override;

protected:
    void _copyInDeep(const ZyrpStructException& other) noexcept;
    void _destruct() noexcept;
};

}  // namespace _zyr::proto::msg::_struct
