#pragma once

#include "engine/runtime/ZyrpException.h"

namespace _zyr::proto::msg {

// A protocol message that cannot be built, written or read. The reason is
// always 0; the session layer decides the abort reason it leads to.
class ZyrpMessageException : public _zyr::proto::ZyrpException {
public:
    ZyrpMessageException() noexcept;
    ZyrpMessageException(const ZyrpMessageException& other) noexcept;
    ZyrpMessageException(std::string clazzName, int32_t lineNumber) noexcept;
    ZyrpMessageException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    ZyrpMessageException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    ZyrpMessageException(std::string clazzName, int32_t lineNumber, std::string message,
                         const sefo::_rt::SefoException* cause) noexcept;
    ~ZyrpMessageException() noexcept override;

    ZyrpMessageException& operator=(const ZyrpMessageException& other) noexcept;

    const char* what() const noexcept override;
    // A new heap copy owned by the caller; null when memory runs out.
    sefo::_rt::SefoException* createClone() const noexcept override;

protected:
    void _copyInDeep(const ZyrpMessageException& other) noexcept;
    void _destruct() noexcept;
};

}  // namespace _zyr::proto::msg
