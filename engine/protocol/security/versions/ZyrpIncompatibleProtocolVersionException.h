#pragma once

#include "engine/runtime/ZyrpException.h"

namespace _zyr::proto::msg {

// The peer's protocol version is not one this engine speaks. The reason is
// always 0; the session layer turns the refusal into its own abort reason.
class ZyrpIncompatibleProtocolVersionException : public _zyr::proto::ZyrpException {
public:
    ZyrpIncompatibleProtocolVersionException() noexcept;
    ZyrpIncompatibleProtocolVersionException(const ZyrpIncompatibleProtocolVersionException& other) noexcept;
    ZyrpIncompatibleProtocolVersionException(std::string clazzName, int32_t lineNumber) noexcept;
    ZyrpIncompatibleProtocolVersionException(std::string clazzName, int32_t lineNumber,
                                             const sefo::_rt::SefoException* cause) noexcept;
    ZyrpIncompatibleProtocolVersionException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    ZyrpIncompatibleProtocolVersionException(std::string clazzName, int32_t lineNumber, std::string message,
                                             const sefo::_rt::SefoException* cause) noexcept;
    ~ZyrpIncompatibleProtocolVersionException() noexcept override;

    ZyrpIncompatibleProtocolVersionException& operator=(const ZyrpIncompatibleProtocolVersionException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;

protected:
    void _copyInDeep(const ZyrpIncompatibleProtocolVersionException& other) noexcept;
    void _destruct() noexcept;
};

}  // namespace _zyr::proto::msg
