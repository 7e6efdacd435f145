/*
 * Passes message bytes straight to a transport endpoint, the last stage below filters that
 * transform them. The factories take over the transport utility, wrapping a socket in a dispatcher
 * first, and the filter deletes that dispatcher at its end. The header and payload brackets do
 * nothing at this level. The filter also relays the question whether the application has finished
 * to a callback, and computes sizes rounded up for aligned file I/O, remembering the last one.
 */
#include "engine/protocol/framing/ZyrpMessageIOFilter.h"

#include <memory>
#include <new>

#include "engine/runtime/ZyrInterProcessException.h"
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
    // Holds the utility until the dispatcher exists. Releasing it before the constructor has
    // returned would leak it if the allocation failed.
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

// Owns the dispatcher from entry on, so any exception deletes it; only std::bad_alloc is turned
// into SefoStdException.
ZyrpMessageIOFilter* ZyrpMessageIOFilter::_create(ZyrtTxCtrlEndPointUtil* util) {
    std::unique_ptr<ZyrtTxCtrlEndPointUtil> owned(util);
    try {
        auto* f = new ZyrpMessageIOFilter(owned.get());
        owned.release();
        return f;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrpMessageIOFilter* ZyrpMessageIOFilter::createTxCtrlEndPointUtil(ZyrtTxCtrlEndPointUtil* util) {
    return _create(util);
}

ZyrpMessageIOFilter* ZyrpMessageIOFilter::createSocketIOFilter(_zyr::transport::ZyrtSocketUtil* util) {
    // Ownership moves in two steps: dispatcherOver guards the socket utility, then _create guards
    // the dispatcher made over it.
    return _create(dispatcherOver(util));
}

ZyrpMessageIOFilter::~ZyrpMessageIOFilter() {
    delete _txCtrlEndPointUtil;
    _txCtrlEndPointUtil = nullptr;
    // The callback is only forgotten, not deleted: it belongs to whoever set it.
    _callback = nullptr;
    _fileIOAlignmentUnit = 0;
    _lastAlignedSize = 0;
}

// Gives the endpoint, or logs and throws when there is none. The caller's line is passed in so
// that the log and the exception name the place of use.
ZyrtTxCtrlEndPointUtil* ZyrpMessageIOFilter::_transport(int line) const {
    if (_txCtrlEndPointUtil == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, line, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, line);
    }
    return _txCtrlEndPointUtil;
}

void ZyrpMessageIOFilter::s_send(const void* data, size_t length, int flags) {
    ZyrtTxCtrlEndPointUtil* util = _transport(__LINE__);
    // An empty send never reaches the transport, but the endpoint is looked up first, so a missing
    // one is reported even then.
    if (length != 0) util->s_send(data, length, flags);
}

size_t ZyrpMessageIOFilter::s_recv(void* data, size_t length, int flags, bool startOfMessage) {
    return _transport(__LINE__)->s_recv(data, length, flags, startOfMessage);
}

// A transport back-end frames nothing: the brackets are for the message
// filters that build or unpack envelopes.
void ZyrpMessageIOFilter::msg_header_start(ZyrpMessageHeader*) {}
void ZyrpMessageIOFilter::msg_header_end(bool) {}
void ZyrpMessageIOFilter::msg_header_end(const _zyr::_rt::ZyrException&) {}
void ZyrpMessageIOFilter::msg_payload_start(ZyrpMessage*) {}
void ZyrpMessageIOFilter::msg_payload_end() {}
void ZyrpMessageIOFilter::msg_payload_end(const _zyr::_rt::ZyrException&) {}

void ZyrpMessageIOFilter::setCallback(ZyrpMessageIOFilterCallback* callback) {
    // Only the pointer is kept, so the callback must outlive its use here or be replaced, for
    // instance with null.
    _callback = callback;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_callback done (%p).", static_cast<void*>(callback));
}

bool ZyrpMessageIOFilter::isApplicationFinished() {
    // Without a callback the application counts as not finished.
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
    // A specificAlignment of 0 asks for the filter's own unit. If that is not positive either,
    // there is nothing to align to and the call throws, which also keeps the division below from
    // dividing by 0.
    const int64_t alignment = specificAlignment != 0 ? static_cast<int64_t>(specificAlignment) : _fileIOAlignmentUnit;
    if (alignment <= 0) {
        _SEFOLogTrace(CLAZZ, 0, __LINE__, "calc_fio_aligned_size aborted [illegal_arg_exception].");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    const auto unit = static_cast<uint64_t>(alignment);
    // Keeps the previous result while it still holds size with less than one unit to spare. With a
    // unit of 4096 and 8192 remembered, a size of 6000 leaves 2192 and keeps 8192, while 4000
    // leaves 4192 and is computed anew. The >= test must come before the subtraction, which would
    // wrap around for a larger size.
    if (_lastAlignedSize != 0 && _lastAlignedSize >= size && _lastAlignedSize - size < unit) {
        _SEFOLogTrace(CLAZZ, 0, __LINE__, "calc_fio_aligned_size done (%zu, keep_cur).",
                      static_cast<size_t>(_lastAlignedSize));
        return static_cast<size_t>(_lastAlignedSize);
    }
    // Rounds up to a whole number of units: 5000 with a unit of 4096 gives 9095 / 4096 = 2 units,
    // so 8192, and 8192 stays 8192. A size of 0 gives 0, which also reads as nothing remembered.
    _lastAlignedSize = (size + unit - 1) / unit * unit;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "calc_fio_aligned_size done (%zu, alignment=%ld).",
                  static_cast<size_t>(_lastAlignedSize), static_cast<long>(alignment));
    return static_cast<size_t>(_lastAlignedSize);
}

// A filter directly over a transport does not hand itself to another process: export and import
// both log and throw, whatever they are given.
void ZyrpMessageIOFilter::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

void ZyrpMessageIOFilter::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter*) {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(CLAZZ, __LINE__);
}

}  // namespace _zyr::proto::msg::filter
