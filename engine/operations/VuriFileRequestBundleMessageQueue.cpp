#include "engine/operations/VuriFileRequestBundleMessageQueue.h"

#include "sefo/_std/log.h"

namespace _zyr::driver::_session::q {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::q::VuriFileRequestBundleMessageQueue";
}

VuriFileRequestBundleMessageQueue::~VuriFileRequestBundleMessageQueue() {
    delete _buffered;
}

void VuriFileRequestBundleMessageQueue::_flushBuffered() {
    if (_buffered == nullptr) return;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "flush_buffered %zu bytes/%zu requests ...",
                  static_cast<size_t>(_buffered->_length()), static_cast<size_t>(_buffered->getNumberOfFileRequests()));
    _push(_buffered);
    _buffered = nullptr;
}

}  // namespace _zyr::driver::_session::q
