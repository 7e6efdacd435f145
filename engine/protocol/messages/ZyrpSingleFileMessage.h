#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/framing/message-kinds/ZyrpBodyChainMessage.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpPayloadBudget.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"

namespace _zyr::proto::msg {

// The single FILE REQUEST, FILE SYNC REQUEST and FILE SYNC RESPONSE: an
// 8-byte fixed part (first body code, a flags byte, two reserved bytes, the
// file sequence) before the chain of bodies. The reserved bytes are written
// as 0 and ignored on receipt; the flags byte is kept as received.
template <class Base>
class ZyrpSingleFileMessageOn : public ZyrpBodyChainMessageOn<Base>,
                                protected _struct::body::ZyrpStructFlagged<uint8_t> {
public:
    static constexpr uint32_t FIXED_BYTES_ = 8;

    uint32_t getFileSequence() const { return _fileSequence; }
    void _set_file_seq(uint32_t s) { _fileSequence = s; }

protected:
    ZyrpSingleFileMessageOn(ZyrpMessageHeader* header, uint32_t fileSequence, const char* clazz,
                            const char* unknownText)
        : ZyrpBodyChainMessageOn<Base>(header, clazz, unknownText), _fileSequence(fileSequence) {}

    uint32_t _fixed_length() const override { return FIXED_BYTES_; }
    void _send_fixed(filter::ZyrpMessageIOFilter* io) override {
        uint8_t fixed[FIXED_BYTES_] = {this->_nextBody, this->_flags.get(), 0, 0};
        _struct::putU32(fixed + 4, _fileSequence);
        io->s_send(fixed, sizeof fixed, 0);
    }
    void _recv_fixed(filter::ZyrpMessageIOFilter* io, ZyrpPayloadBudget& budget) override {
        uint8_t fixed[FIXED_BYTES_];
        budget.spend(FIXED_BYTES_, __LINE__);
        _struct::readFully(io, fixed, sizeof fixed, this->_clazz, __LINE__);
        this->_nextBody = fixed[0];
        this->_flags.assign(fixed[1]);
        _fileSequence = _struct::getU32(fixed + 4);
    }

    uint32_t _fileSequence;
};

}  // namespace _zyr::proto::msg
