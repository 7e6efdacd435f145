#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/protocol/framing/ZyrpBlockPool.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilterCallback.h"
#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"
#include "engine/transport/ZyrtSendPiece.h"

namespace _zyr::_rt {
class ZyrException;
}
namespace _zyr::transport {
class ZyrtTxCtrlEndPointUtil;
class ZyrtSocketUtil;
class ZyrtWebSocketUtil;
class ZyrtKelvUtil;
}  // namespace _zyr::transport
namespace _zyr::proto::msg {
class ZyrpMessageHeader;
class ZyrpMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::proto::msg::filter {

class ZyrpMessageEncryptionFilter;
class ZyrpMessageDecryptionFilter;
class ZyrpMessageCompressionFilter;
class ZyrpMessageDecompressionFilter;
class ZyrpMessageMemoryFilter;

// The one byte sink and source of every protocol structure. Structures write
// themselves with s_send and read themselves with s_recv; each message
// brackets its headers and its payload with the msg_* operations. The filter
// moves bytes exactly as given: it converts and counts nothing.
//
// Its back-end is fixed when it is made and owned by it. Over a transport
// the bytes go to the connection's send buffer or come from the wire, and
// the brackets frame nothing. Over an encryption or compression filter a
// message written builds a SECURE or COMPRESSED envelope; over a decryption
// or decompression filter the reads serve the message inside the envelope
// handed to it. Writing through a reading back-end, or reading through a
// writing one, logs "Internal error." and throws SefoStdException.
class ZyrpMessageIOFilter : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    // Longest message a reader accepts until the endpoint sets the size the
    // peers negotiated.
    static constexpr uint32_t DEFAULT_MESSAGE_LENGTH_LIMIT_ = 64u * 1024 * 1024;

    // Each returns a new filter owned by the caller, which takes over (or
    // makes) the transport utility dispatcher.
    static ZyrpMessageIOFilter* createTxCtrlEndPointUtil(_zyr::transport::ZyrtTxCtrlEndPointUtil* util);
    static ZyrpMessageIOFilter* createSocketIOFilter(_zyr::transport::ZyrtSocketUtil* util);
    static ZyrpMessageIOFilter* createWebSocketIOFilter(_zyr::transport::ZyrtWebSocketUtil* util);
    static ZyrpMessageIOFilter* createKelvIOFilter(_zyr::transport::ZyrtKelvUtil* util);
    // Each makes its message filter with the arguments; its failures pass on.
    static ZyrpMessageIOFilter* createEncryptionIOFilter(uint8_t cipherId, const uint8_t* key, size_t keyLength,
                                                         uint8_t digestId, bool noDataIntegrity, const uint8_t* aaData,
                                                         size_t aaDataLength);
    static ZyrpMessageIOFilter* createDecryptionIOFilter(uint8_t cipherId, const uint8_t* key, size_t keyLength,
                                                         uint8_t digestId, bool noDataIntegrity, const uint8_t* aaData,
                                                         size_t aaDataLength);
    static ZyrpMessageIOFilter* createCompressionIOFilter(uint16_t levelFlag);
    static ZyrpMessageIOFilter* createDecompressionIOFilter();
    // Writes into and reads from memory, for benchmarks and tests.
    static ZyrpMessageIOFilter* createMemoryIOFilter();

    ~ZyrpMessageIOFilter() override;
    ZyrpMessageIOFilter(const ZyrpMessageIOFilter&) = delete;
    ZyrpMessageIOFilter& operator=(const ZyrpMessageIOFilter&) = delete;

    // Takes exactly length bytes or throws.
    void s_send(const void* data, size_t length, int flags);
    // Takes the pieces in order, as s_send of each would; a transport may
    // send them with what it holds in one system call.
    void s_sendv(const _zyr::transport::ZyrtSendPiece* pieces, size_t count, int flags);
    // Reads length bytes; 0 only when the stream ended cleanly before the
    // first byte. startOfMessage is true only for the read that waits for a
    // new message.
    size_t s_recv(void* data, size_t length, int flags, bool startOfMessage);
    // Room for up to length bytes at the end of the transport's stream that
    // the caller writes in place, then sends with s_commit (see
    // ZyrtSocketUtil::s_reserve): where it lies and its size in room; null
    // where the back-end lends none (any but a transport that does).
    uint8_t* s_reserve(size_t length, size_t& room);
    void s_commit(size_t count);
    // Whether s_reserve may lend room.
    bool lendsRoom() const;
    // Reads the last length bytes of the message being read without a copy
    // where the back-end holds them in a pooled block that the reader may
    // keep (a decryption back-end): hands the block over in block and
    // returns where the bytes stand in it. Null, nothing read, where it
    // cannot; the caller then reads them with s_recv.
    const uint8_t* s_recv_in_place(size_t length, ZyrpPooledBytes& block);

    void msg_header_start(ZyrpMessageHeader* header);
    void msg_header_end(bool endOfStream);
    void msg_header_end(const _zyr::_rt::ZyrException& failure);
    void msg_payload_start(ZyrpMessage* message);
    void msg_payload_end();
    void msg_payload_end(const _zyr::_rt::ZyrException& failure);

    _zyr::transport::ZyrtTxCtrlEndPointUtil* getTxCtrlEndPointUtil() const { return _txCtrlEndPointUtil; }
    ZyrpMessageEncryptionFilter* getEncryptionFilter() const { return _encryption; }
    ZyrpMessageDecryptionFilter* getDecryptionFilter() const { return _decryption; }
    ZyrpMessageCompressionFilter* getCompressionFilter() const { return _compression; }
    ZyrpMessageDecompressionFilter* getDecompressionFilter() const { return _decompression; }
    ZyrpMessageMemoryFilter* getMemoryFilter() const { return _memory; }

    bool hasCipher() const { return _encryption != nullptr || _decryption != nullptr; }
    // Without an encryption or decryption back-end both throw
    // SefoIllegalStateException.
    const std::string& getCipherAlgorithm() const;
    bool hasMac() const;
    std::string getMacAlgorithm() const;

    // The longest message length that a reader of this filter accepts; a
    // longer declared length is refused before anything else of the message
    // is read. A decompression back-end inflates no more than this.
    void setMessageLengthLimit(uint32_t limit);
    uint32_t getMessageLengthLimit() const { return _messageLengthLimit; }

    void setCallback(ZyrpMessageIOFilterCallback* callback);
    bool isApplicationFinished();

    void setupFileIOExtension();
    bool canPerformAlignmentFileIO() const { return _fileIOAlignmentUnit > 0; }
    int64_t getFileIOAlignmentSize() const { return _fileIOAlignmentUnit; }
    // size rounded up to the alignment (specificAlignment, else the unit);
    // a cached size that covers size within one alignment step is kept.
    size_t calculateAlignedSize(size_t size, uint32_t specificAlignment);

    // A filter is never handed to another process: both refuse.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    ZyrpMessageIOFilter() = default;
    static ZyrpMessageIOFilter* _create(_zyr::transport::ZyrtTxCtrlEndPointUtil* util);
    template <class Backend>
    static ZyrpMessageIOFilter* _createOver(Backend* ZyrpMessageIOFilter::*slot, std::unique_ptr<Backend> backend);
    [[noreturn]] static void _refuse(int line);
    // Calls op on the message filter back-end, if there is one.
    template <class Op>
    bool _onMessageFilter(Op&& op);

    _zyr::transport::ZyrtTxCtrlEndPointUtil* _txCtrlEndPointUtil = nullptr;
    ZyrpMessageEncryptionFilter* _encryption = nullptr;
    ZyrpMessageDecryptionFilter* _decryption = nullptr;
    ZyrpMessageCompressionFilter* _compression = nullptr;
    ZyrpMessageDecompressionFilter* _decompression = nullptr;
    ZyrpMessageMemoryFilter* _memory = nullptr;
    ZyrpMessageIOFilterCallback* _callback = nullptr;
    int64_t _fileIOAlignmentUnit = 0;
    uint64_t _lastAlignedSize = 0;
    uint32_t _messageLengthLimit = DEFAULT_MESSAGE_LENGTH_LIMIT_;
};

}  // namespace _zyr::proto::msg::filter
