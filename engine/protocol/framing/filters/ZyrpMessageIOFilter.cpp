#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"

#include <memory>
#include <new>

#include "engine/protocol/framing/filters/ZyrpMessageCompressionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageDecompressionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageDecryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageEncryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageMemoryFilter.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/transport/ZyrtKelvUtil.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/ZyrtTxCtrlEndPointUtil.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg::filter {

using _zyr::transport::ZyrtTxCtrlEndPointUtil;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::filter::ZyrpMessageIOFilter";

// Makes the dispatcher over a utility that the caller hands over; the
// utility is deleted when that fails.
template <class Util>
ZyrtTxCtrlEndPointUtil* dispatcherOver(Util* util) {
    std::unique_ptr<Util> owned(util);
    try {
        auto* d = new ZyrtTxCtrlEndPointUtil(owned.get());
        owned.release();
        return d;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}
}  // namespace

template <class Backend>
ZyrpMessageIOFilter* ZyrpMessageIOFilter::_createOver(Backend* ZyrpMessageIOFilter::*slot,
                                                      std::unique_ptr<Backend> backend) {
    auto* f = new (std::nothrow) ZyrpMessageIOFilter();
    if (f == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    f->*slot = backend.release();
    return f;
}

namespace {
// Makes a message filter back-end; running out of memory is
// SefoStdException, its own failures pass on.
template <class Backend, class... Args>
std::unique_ptr<Backend> makeBackend(Args&&... args) {
    try {
        return std::make_unique<Backend>(std::forward<Args>(args)...);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}
}  // namespace

ZyrpMessageIOFilter* ZyrpMessageIOFilter::_create(ZyrtTxCtrlEndPointUtil* util) {
    return _createOver(&ZyrpMessageIOFilter::_txCtrlEndPointUtil, std::unique_ptr<ZyrtTxCtrlEndPointUtil>(util));
}

ZyrpMessageIOFilter* ZyrpMessageIOFilter::createEncryptionIOFilter(uint8_t cipherId, const uint8_t* key,
                                                                   size_t keyLength, uint8_t digestId,
                                                                   bool noDataIntegrity, const uint8_t* aaData,
                                                                   size_t aaDataLength) {
    return _createOver(&ZyrpMessageIOFilter::_encryption,
                       makeBackend<ZyrpMessageEncryptionFilter>(cipherId, key, keyLength, digestId, noDataIntegrity,
                                                                aaData, aaDataLength));
}

ZyrpMessageIOFilter* ZyrpMessageIOFilter::createDecryptionIOFilter(uint8_t cipherId, const uint8_t* key,
                                                                   size_t keyLength, uint8_t digestId,
                                                                   bool noDataIntegrity, const uint8_t* aaData,
                                                                   size_t aaDataLength) {
    return _createOver(&ZyrpMessageIOFilter::_decryption,
                       makeBackend<ZyrpMessageDecryptionFilter>(cipherId, key, keyLength, digestId, noDataIntegrity,
                                                                aaData, aaDataLength));
}

ZyrpMessageIOFilter* ZyrpMessageIOFilter::createCompressionIOFilter(uint16_t levelFlag) {
    return _createOver(&ZyrpMessageIOFilter::_compression, makeBackend<ZyrpMessageCompressionFilter>(levelFlag));
}

ZyrpMessageIOFilter* ZyrpMessageIOFilter::createDecompressionIOFilter() {
    return _createOver(&ZyrpMessageIOFilter::_decompression, makeBackend<ZyrpMessageDecompressionFilter>());
}

ZyrpMessageIOFilter* ZyrpMessageIOFilter::createMemoryIOFilter() {
    return _createOver(&ZyrpMessageIOFilter::_memory, makeBackend<ZyrpMessageMemoryFilter>());
}

ZyrpMessageIOFilter* ZyrpMessageIOFilter::createTxCtrlEndPointUtil(ZyrtTxCtrlEndPointUtil* util) {
    return _create(util);
}

ZyrpMessageIOFilter* ZyrpMessageIOFilter::createSocketIOFilter(_zyr::transport::ZyrtSocketUtil* util) {
    return _create(dispatcherOver(util));
}

ZyrpMessageIOFilter* ZyrpMessageIOFilter::createWebSocketIOFilter(_zyr::transport::ZyrtWebSocketUtil* util) {
    return _create(dispatcherOver(util));
}

ZyrpMessageIOFilter* ZyrpMessageIOFilter::createKelvIOFilter(_zyr::transport::ZyrtKelvUtil* util) {
    return _create(dispatcherOver(util));
}

ZyrpMessageIOFilter::~ZyrpMessageIOFilter() {
    delete _txCtrlEndPointUtil;
    delete _encryption;
    delete _decryption;
    delete _compression;
    delete _decompression;
    delete _memory;
    _txCtrlEndPointUtil = nullptr;
    _encryption = nullptr;
    _decryption = nullptr;
    _compression = nullptr;
    _decompression = nullptr;
    _memory = nullptr;
    _callback = nullptr;
    _fileIOAlignmentUnit = 0;
    _lastAlignedSize = 0;
}

void ZyrpMessageIOFilter::_refuse(int line) {
    _SEFOLogUnexpected(CLAZZ, 0, line, "Internal error.");
    throw sefo::_rt::SefoStdException(CLAZZ, line);
}

void ZyrpMessageIOFilter::s_send(const void* data, size_t length, int flags) {
    if (_txCtrlEndPointUtil != nullptr) {
        if (length != 0) _txCtrlEndPointUtil->s_send(data, length, flags);
    } else if (_encryption != nullptr) {
        _encryption->s_send(data, length, flags);
    } else if (_compression != nullptr) {
        _compression->s_send(data, length, flags);
    } else if (_memory != nullptr) {
        _memory->s_send(data, length);
    } else {
        _refuse(__LINE__);
    }
}

void ZyrpMessageIOFilter::s_sendv(const _zyr::transport::ZyrtSendPiece* pieces, size_t count, int flags) {
    if (_txCtrlEndPointUtil != nullptr) {
        _txCtrlEndPointUtil->s_sendv(pieces, count, flags);
        return;
    }
    for (size_t i = 0; i < count; ++i) s_send(pieces[i].data, pieces[i].length, flags);
}

size_t ZyrpMessageIOFilter::s_recv(void* data, size_t length, int flags, bool startOfMessage) {
    if (_txCtrlEndPointUtil != nullptr) return _txCtrlEndPointUtil->s_recv(data, length, flags, startOfMessage);
    if (_decryption != nullptr) return _decryption->s_recv(data, length, flags);
    if (_decompression != nullptr) return _decompression->s_recv(data, length, flags);
    if (_memory != nullptr) return _memory->s_recv(data, length);
    _refuse(__LINE__);
}

uint8_t* ZyrpMessageIOFilter::s_reserve(size_t length, size_t& room) {
    return _txCtrlEndPointUtil != nullptr ? _txCtrlEndPointUtil->s_reserve(length, room) : nullptr;
}

void ZyrpMessageIOFilter::s_commit(size_t count) {
    if (_txCtrlEndPointUtil == nullptr) _refuse(__LINE__);
    _txCtrlEndPointUtil->s_commit(count);
}

bool ZyrpMessageIOFilter::lendsRoom() const {
    return _txCtrlEndPointUtil != nullptr && _txCtrlEndPointUtil->lendsRoom();
}

const uint8_t* ZyrpMessageIOFilter::s_recv_in_place(size_t length, ZyrpPooledBytes& block) {
    return _decryption != nullptr ? _decryption->s_recv_in_place(length, block) : nullptr;
}

template <class Op>
bool ZyrpMessageIOFilter::_onMessageFilter(Op&& op) {
    if (_encryption != nullptr) {
        op(*_encryption);
    } else if (_decryption != nullptr) {
        op(*_decryption);
    } else if (_compression != nullptr) {
        op(*_compression);
    } else if (_decompression != nullptr) {
        op(*_decompression);
    } else {
        return false;
    }
    return true;
}

// A transport back-end frames nothing: the brackets are for the message
// filters that build or unpack envelopes.
void ZyrpMessageIOFilter::msg_header_start(ZyrpMessageHeader* header) {
    _onMessageFilter([&](auto& f) { f.msg_header_start(header); });
}
void ZyrpMessageIOFilter::msg_header_end(bool endOfStream) {
    _onMessageFilter([&](auto& f) { f.msg_header_end(endOfStream); });
}
void ZyrpMessageIOFilter::msg_header_end(const _zyr::_rt::ZyrException& failure) {
    _onMessageFilter([&](auto& f) { f.msg_header_end(failure); });
}
void ZyrpMessageIOFilter::msg_payload_start(ZyrpMessage* message) {
    _onMessageFilter([&](auto& f) { f.msg_payload_start(message); });
}
void ZyrpMessageIOFilter::msg_payload_end() {
    _onMessageFilter([&](auto& f) { f.msg_payload_end(); });
}
void ZyrpMessageIOFilter::msg_payload_end(const _zyr::_rt::ZyrException& failure) {
    _onMessageFilter([&](auto& f) { f.msg_payload_end(failure); });
}

const std::string& ZyrpMessageIOFilter::getCipherAlgorithm() const {
    if (_encryption != nullptr) return _encryption->getCipherAlgorithm();
    if (_decryption != nullptr) return _decryption->getCipherAlgorithm();
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

bool ZyrpMessageIOFilter::hasMac() const {
    if (_encryption != nullptr) return _encryption->hasMac();
    return _decryption != nullptr && _decryption->hasMac();
}

std::string ZyrpMessageIOFilter::getMacAlgorithm() const {
    if (_encryption != nullptr) return _encryption->getMacAlgorithm();
    if (_decryption != nullptr) return _decryption->getMacAlgorithm();
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

void ZyrpMessageIOFilter::setMessageLengthLimit(uint32_t limit) {
    _messageLengthLimit = limit;
    if (_decompression != nullptr) _decompression->setOutputLimit(limit);
}

void ZyrpMessageIOFilter::setCallback(ZyrpMessageIOFilterCallback* callback) {
    _callback = callback;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_callback done (%p).", static_cast<void*>(callback));
}

bool ZyrpMessageIOFilter::isApplicationFinished() {
    if (_callback == nullptr) return false;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_app_finished callback %p ...", static_cast<void*>(_callback));
    return _callback->isApplicationFinished();
}

void ZyrpMessageIOFilter::setupFileIOExtension() {
    _SEFOLogTrace(CLAZZ, 0, __LINE__, "setup_fio_ext ...");
    if (_fileIOAlignmentUnit > 0) {
        _SEFOLogTrace(CLAZZ, 0, __LINE__, "setup_fio_ext skipped [already_setup].");
        return;
    }
    // No platform unit is known: aligned file I/O stays off.
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup_fio_ext done (align_unit %ld).", static_cast<long>(_fileIOAlignmentUnit));
}

size_t ZyrpMessageIOFilter::calculateAlignedSize(size_t size, uint32_t specificAlignment) {
    _SEFOLogTrace(CLAZZ, 0, __LINE__, "calc_fio_aligned_size size=%zu spec_align=%lu ...", size,
                  static_cast<unsigned long>(specificAlignment));
    const int64_t alignment = specificAlignment != 0 ? static_cast<int64_t>(specificAlignment) : _fileIOAlignmentUnit;
    if (alignment <= 0) {
        _SEFOLogTrace(CLAZZ, 0, __LINE__, "calc_fio_aligned_size aborted [illegal_arg_exception].");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    const auto unit = static_cast<uint64_t>(alignment);
    if (_lastAlignedSize != 0 && _lastAlignedSize >= size && _lastAlignedSize - size < unit) {
        _SEFOLogTrace(CLAZZ, 0, __LINE__, "calc_fio_aligned_size done (%zu, keep_cur).",
                      static_cast<size_t>(_lastAlignedSize));
        return static_cast<size_t>(_lastAlignedSize);
    }
    _lastAlignedSize = (size + unit - 1) / unit * unit;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "calc_fio_aligned_size done (%zu, alignment=%ld).",
                  static_cast<size_t>(_lastAlignedSize), static_cast<long>(alignment));
    return static_cast<size_t>(_lastAlignedSize);
}

void ZyrpMessageIOFilter::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrpMessageIOFilter::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto::msg::filter
