#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/protocol/framing/message-kinds/ZyrpEnvelopeMessage.h"
#include "engine/protocol/framing/ZyrpEnvelopeReader.h"

namespace _zyr::_rt {
class ZyrException;
}
namespace sefo::util::zip {
class SefoInflater;
}
namespace _zyr::proto::msg {
class ZyrpCompressedMessage;
}

namespace _zyr::proto::msg::filter {

// The back-end of a decompression I/O filter: setCompressed inflates one
// received COMPRESSED message, and the reads of the inner message are then
// served from the inflated bytes, which the inner message must use exactly.
// The inflated size is held to the output limit: a stream that inflates
// beyond it is refused before more memory is taken.
class ZyrpMessageDecompressionFilter {
public:
    static constexpr size_t INPUT_BYTES_ = 16384;

    ZyrpMessageDecompressionFilter();
    ~ZyrpMessageDecompressionFilter();
    ZyrpMessageDecompressionFilter(const ZyrpMessageDecompressionFilter&) = delete;
    ZyrpMessageDecompressionFilter& operator=(const ZyrpMessageDecompressionFilter&) = delete;

    // The longest inner message accepted, normally the negotiated buffer
    // size; the I/O filter passes its message length limit on.
    void setOutputLimit(uint32_t limit) { _limit = limit; }
    uint32_t getOutputLimit() const { return _limit; }

    void setCompressed(ZyrpCompressedMessage* compressed);

    size_t s_recv(void* data, size_t length, int flags);
    void msg_header_start(ZyrpMessageHeader* header);
    void msg_header_end(bool endOfStream);
    void msg_header_end(const _zyr::_rt::ZyrException& failure);
    void msg_payload_start(ZyrpMessage* message);
    void msg_payload_end();
    void msg_payload_end(const _zyr::_rt::ZyrException& failure);

private:
    void _inflateInput();
    void _makeRoom();
    // Refuses an inflated message longer than the limit.
    void _refuseOverLimit() const;
    void _forget();

    std::unique_ptr<sefo::util::zip::SefoInflater> _inflater;
    ZyrpMallocBytes _decompressed;
    size_t _capacity = 0;
    size_t _size = 0;
    uint32_t _limit;
    ZyrpEnvelopeReader _reader;
};

}  // namespace _zyr::proto::msg::filter
