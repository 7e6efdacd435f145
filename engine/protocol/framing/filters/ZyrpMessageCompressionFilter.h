#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace _zyr::_rt {
class ZyrException;
}
namespace sefo::util::zip {
class SefoDeflater;
}
namespace _zyr::proto::msg {
class ZyrpMessageHeader;
class ZyrpMessage;
class ZyrpCompressedMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::proto::msg::filter {

// The back-end of a compression I/O filter: a plain message written through
// it becomes a COMPRESSED message whose data is one independent zlib stream
// of the message's whole serialisation. The deflater gets whole 16 KiB
// blocks; the last one waits for the end of the payload.
class ZyrpMessageCompressionFilter {
public:
    static constexpr size_t STAGING_BYTES_ = 16384;
    static constexpr size_t OUTPUT_BYTES_ = 8192;

    // levelFlag is a compressor level flag (one bit); another word throws
    // SefoIllegalArgumentException.
    explicit ZyrpMessageCompressionFilter(uint16_t levelFlag);
    ~ZyrpMessageCompressionFilter();
    ZyrpMessageCompressionFilter(const ZyrpMessageCompressionFilter&) = delete;
    ZyrpMessageCompressionFilter& operator=(const ZyrpMessageCompressionFilter&) = delete;

    void s_send(const void* data, size_t length, int flags);
    void msg_header_start(ZyrpMessageHeader* header);
    void msg_header_end(bool endOfStream);
    void msg_header_end(const _zyr::_rt::ZyrException& failure);
    void msg_payload_start(ZyrpMessage* message);
    void msg_payload_end();
    void msg_payload_end(const _zyr::_rt::ZyrException& failure);

    // The finished COMPRESSED message, owned by the caller; null when none.
    ZyrpCompressedMessage* takeCompressed();

private:
    void _discard();
    void _deflateStaged();
    void _deflateLoop();

    std::unique_ptr<sefo::util::zip::SefoDeflater> _deflater;
    std::vector<uint8_t> _output;
    std::unique_ptr<uint8_t[]> _staging;
    size_t _staged = 0;
    std::unique_ptr<uint8_t[]> _deflated;
    std::unique_ptr<ZyrpMessageHeader> _compressedHeader;
    std::unique_ptr<ZyrpCompressedMessage> _compressed;
};

}  // namespace _zyr::proto::msg::filter
