#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 27: a driver module's state: flags (0x80 the extended form with two
// 32-bit extension words, 0x40 the module has finished), the module number
// and a 16-bit response code. 8 bytes, 16 in the extended form; a received
// head must announce exactly the form its flags name.
class ZyrpStructOperationModuleControlExtensionBody : public ZyrpStructExtensionBody,
                                                      public ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint8_t CODE_ = 27;
    static constexpr uint8_t FLAGS_EXTENDED_ = 0x80;
    static constexpr uint8_t FLAGS_FINISHED_ = 0x40;

    ~ZyrpStructOperationModuleControlExtensionBody() override { _destruct(); }

    void setModuleNumber(uint8_t n) { _module = n; }
    uint8_t getModuleNumber() const { return _module; }
    void _set_mod_num(uint8_t n) { _module = n; }
    void setResponseCode(uint16_t c) { _responseCode = c; }
    uint16_t getResponseCode() const { return _responseCode; }
    void _set_resp_code(uint16_t c) { _responseCode = c; }
    void _destruct();

    uint16_t _mean_length() const override { return _flags.has(FLAGS_EXTENDED_) ? 16 : 8; }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    uint8_t _module = 0;
    uint16_t _responseCode = 0;
    uint32_t _extension1 = 0;
    uint32_t _extension2 = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
