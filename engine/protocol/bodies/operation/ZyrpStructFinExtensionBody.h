#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFixedExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 21: the end of a module's run: flags (0x80 the exit code is valid), a
// reserved byte and the 16-bit exit code. 8 bytes; a head that announces
// another length is refused.
class ZyrpStructFinExtensionBody : public ZyrpStructFixedExtensionBody, public ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint8_t CODE_ = 21;
    static constexpr uint8_t FLAGS_EXIT_CODE_ = 0x80;

    ZyrpStructFinExtensionBody();
    ~ZyrpStructFinExtensionBody() override { _destruct(); }

    void setExitCode(uint16_t c) { _exitCode = c; }
    uint16_t getExitCode() const { return _exitCode; }
    void _set_exit_code(uint16_t c) { _exitCode = c; }
    void _destruct() {
        _flags.assign(0);
        _exitCode = 0;
    }

protected:
    void _put_content(uint8_t* content) const override;
    void _take_content(const uint8_t* content) override;
    void _trace(bool sent) const override;

private:
    uint16_t _exitCode = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
