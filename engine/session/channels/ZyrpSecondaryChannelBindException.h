#pragma once

#include "engine/runtime/ZyrpException.h"

namespace _zyr::proto {

// No channel of a session took over an offered connection as a secondary
// channel. The reason is always 0; the flag tells whether the binding failed
// because the secondary channel asked to take the transport had already been
// shut down.
class ZyrpSecondaryChannelBindException : public ZyrpException {
public:
    ZyrpSecondaryChannelBindException() noexcept;
    ZyrpSecondaryChannelBindException(const ZyrpSecondaryChannelBindException& other) noexcept;
    ZyrpSecondaryChannelBindException(std::string clazzName, int32_t lineNumber, bool alreadyShutdown) noexcept;
    ZyrpSecondaryChannelBindException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause,
                                      bool alreadyShutdown) noexcept;
    ZyrpSecondaryChannelBindException(std::string clazzName, int32_t lineNumber, std::string message,
                                      bool alreadyShutdown) noexcept;
    ZyrpSecondaryChannelBindException(std::string clazzName, int32_t lineNumber, std::string message,
                                      const sefo::_rt::SefoException* cause, bool alreadyShutdown) noexcept;
    ~ZyrpSecondaryChannelBindException() noexcept override;

    ZyrpSecondaryChannelBindException& operator=(const ZyrpSecondaryChannelBindException& other) noexcept;

    bool isAlreadyShutdown() const noexcept { return _alreadyShutdown; }

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;

protected:
    void _copyInDeep(const ZyrpSecondaryChannelBindException& other) noexcept;
    void _destruct() noexcept;

private:
    bool _alreadyShutdown = false;
};

}  // namespace _zyr::proto
