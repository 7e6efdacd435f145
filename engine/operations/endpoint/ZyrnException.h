#pragma once

#include "engine/runtime/ZyrException.h"

namespace _zyr::node {

// A failure of an operation endpoint: connecting, negotiating, logging in or
// running the operation it carries.
class ZyrnException : public _zyr::_rt::ZyrException {
public:
    ZyrnException() noexcept;
    ZyrnException(const ZyrnException& other) noexcept;
    ZyrnException(std::string clazzName, int32_t lineNumber) noexcept;
    ZyrnException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    ZyrnException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    ZyrnException(std::string clazzName, int32_t lineNumber, std::string message,
                  const sefo::_rt::SefoException* cause) noexcept;
    ~ZyrnException() noexcept override;

    ZyrnException& operator=(const ZyrnException& other) noexcept;

    const char* what() const noexcept override;
    // A new heap copy owned by the caller; null when memory runs out.
    sefo::_rt::SefoException* createClone() const noexcept override;

protected:
    void _copyInDeep(const ZyrnException& other) noexcept;
    void _destruct() noexcept;
};

}  // namespace _zyr::node
