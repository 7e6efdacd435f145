#pragma once

#include "engine/runtime/ZyrpException.h"

namespace _zyr::proto {

// A connection was taken over as a secondary channel of an existing session,
// so the session object that received it stops negotiating. The reason carries
// the result of admitting the secondary channel.
class ZyrpSecondaryChannelBoundException : public ZyrpException {
public:
    ZyrpSecondaryChannelBoundException() noexcept;
    ZyrpSecondaryChannelBoundException(const ZyrpSecondaryChannelBoundException& other) noexcept;
    ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber, uint16_t reason) noexcept;
    ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause,
                                       uint16_t reason) noexcept;
    ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber, std::string message,
                                       uint16_t reason) noexcept;
    ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber, std::string message,
                                       const sefo::_rt::SefoException* cause, uint16_t reason) noexcept;
    ~ZyrpSecondaryChannelBoundException() noexcept override;

    ZyrpSecondaryChannelBoundException& operator=(const ZyrpSecondaryChannelBoundException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;

protected:
    void _copyInDeep(const ZyrpSecondaryChannelBoundException& other) noexcept;
    void _destruct() noexcept;
};

}  // namespace _zyr::proto
