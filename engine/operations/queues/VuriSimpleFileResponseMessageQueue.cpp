/*
 * Turns each answer about a file into either a message of its own or an element of the open
 * bundle. An offer checks for room, then picks the form, while a writer object fills in the
 * fields, so other kinds of answer can reuse the same bundling. The open bundle stays outside the
 * queue until it is flushed, but its bytes are counted as it grows.
 */
#include "engine/operations/queues/VuriSimpleFileResponseMessageQueue.h"

#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/runtime/ZyrException.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::_session::q {

using _zyr::proto::msg::ZyrpMultipleFileResponseMessage;
using _zyr::proto::msg::ZyrpSingleFileResponseMessage;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::q::VuriSimpleFileResponseMessageQueue";

// Reason 0 gives flag 1 and no error field; reason 0xA001 gives flag 2, and the writers then set
// 0xA001 as the error.
uint8_t flagsOf(uint16_t reason) {
    return reason == 0 ? VuriSimpleFileResponseMessageQueue::FLAG_ACCEPTED_
                       : VuriSimpleFileResponseMessageQueue::FLAG_REJECTED_;
}
}  // namespace

VuriSimpleFileResponseMessageQueue::VuriSimpleFileResponseMessageQueue() : _tag(CLAZZ) {}

VuriSimpleFileResponseMessageQueue::VuriSimpleFileResponseMessageQueue(const char* tag) : _tag(tag) {}

VuriSimpleFileResponseMessageQueue::~VuriSimpleFileResponseMessageQueue() {
    // An open bundle has not been pushed yet, so this class still owns it.
    delete _bundle;
    _bundle = nullptr;
}

bool VuriSimpleFileResponseMessageQueue::offer(uint32_t fileSequence, uint16_t reason, bool flush) {
    class Accepted : public ResponseWriter {
    public:
        explicit Accepted(uint16_t reason) : _reason(reason) {}
        uint16_t getReason() const override { return _reason; }
        void write(ZyrpMultipleFileResponseMessage& bundle) const override {
            bundle.setResponseFlags(flagsOf(_reason));
            if (_reason != 0) bundle.setError(_reason);
        }
        void write(ZyrpSingleFileResponseMessage& single) const override {
            single.setFlags(flagsOf(_reason));
            if (_reason != 0) single.setError(_reason);
        }

    private:
        uint16_t _reason;
    };
    return _offerResponse(fileSequence, flush, Accepted(reason));
}

bool VuriSimpleFileResponseMessageQueue::_offerResponse(uint32_t fileSequence, bool flush,
                                                        const ResponseWriter& writer) {
    if (isFull()) return false;
    ZyrpSingleFileResponseMessage* single = _createResponse(fileSequence, flush, writer);
    // Null means the bundling has dealt with the answer and counted its bytes; a single message is
    // counted here instead.
    if (single != nullptr) {
        _addBytes(single->_length());
        _push(single);
    }
    return true;
}

void VuriSimpleFileResponseMessageQueue::_flushBuffered() {
    if (_bundle == nullptr) return;
    _SEFOLogDebug(_tag, 0, __LINE__, "flush_buffered %zu bytes/%zu requests ...",
                  static_cast<size_t>(_bundle->_length()), static_cast<size_t>(_bundle->getNumberOfFileResponses()));
    // No bytes are added here, because they were counted when the bundle was opened and as each
    // answer went in.
    _push(_bundle);
    _bundle = nullptr;
}

bool VuriSimpleFileResponseMessageQueue::_bundleIsFull() {
    // Either limit is enough. With a maximum number of 10, the tenth answer fills the bundle and
    // sends it in the same call.
    return _bundle->_length() >= _maximumSize() || _bundle->getNumberOfFileResponses() >= _maximumNumber();
}

void VuriSimpleFileResponseMessageQueue::_addResponse(ZyrpMultipleFileResponseMessage& bundle, uint32_t fileSequence,
                                                      const ResponseWriter& writer) {
    const uint32_t before = bundle._length();
    bundle.setFileSequence(fileSequence);
    writer.write(bundle);
    bundle.fixFileResponse();
    const uint32_t after = bundle._length();
    // The lengths are unsigned, so a plain difference would wrap to a huge total if the message
    // did not grow.
    _addBytes(after > before ? after - before : 0);
}

ZyrpSingleFileResponseMessage* VuriSimpleFileResponseMessageQueue::_createResponse(uint32_t fileSequence, bool flush,
                                                                                   const ResponseWriter& writer) {
    _SEFOLogDebug(_tag, 0, __LINE__, "create_resp_msg seq=%u, reason=%u, flush=%d ...", fileSequence,
                  static_cast<unsigned>(writer.getReason()), flush ? 1 : 0);
    if (_bundle != nullptr) {
        if (!_bundleIsFull()) {
            _addResponse(*_bundle, fileSequence, writer);
            if (_bundleIsFull() || flush) _flushBuffered();
            _SEFOLogDebug(_tag, 0, __LINE__, "create_resp_msg done [push_into_multi].");
            return nullptr;
        }
        // The full bundle is pushed before the new answer gets its message, which keeps the
        // answers in order.
        _flushBuffered();
    }
    // No bundle is open at this point, so a sequence of 0 makes no message, yet the offer still
    // counts as taken.
    if (fileSequence == 0) {
        _SEFOLogDebug(_tag, 0, __LINE__, "create_resp_msg done [push_into_multi].");
        return nullptr;
    }
    if (flush) {
        std::unique_ptr<ZyrpSingleFileResponseMessage> single(
            ZyrpSingleFileResponseMessage::createInstance(fileSequence));
        single->setAfterSignal(_isSignaled());
        writer.write(*single);
        _SEFOLogDebug(_tag, 0, __LINE__, "create_resp_msg done [single].");
        return single.release();
    }
    if (_bundle != nullptr) throw _zyr::_rt::ZyrException(_tag, __LINE__);
    // Held by the smart pointer until it is filled, so an exception from the writer frees it and
    // leaves no bundle open.
    std::unique_ptr<ZyrpMultipleFileResponseMessage> bundle(ZyrpMultipleFileResponseMessage::createInstance());
    bundle->setAfterSignal(_isSignaled());
    // Adding an answer counts just the growth, so the empty message's own length is added
    // separately. If it were 30 bytes and the answer 10, the total would rise by 10 and then 30.
    const uint32_t empty = bundle->_length();
    _addResponse(*bundle, fileSequence, writer);
    _addBytes(empty);
    _bundle = bundle.release();
    _SEFOLogDebug(_tag, 0, __LINE__, "create_resp_msg done [new_multi].");
    return nullptr;
}

}  // namespace _zyr::driver::_session::q
