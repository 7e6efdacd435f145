#pragma once

#include <cstdint>

#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileRequestMessage.h"
#include "engine/runtime/ZyrpException.h"

namespace _zyr::driver::_session {

// Walks what a file message carries: each(single) for its single form, or
// each(multiple) once per element of its multiple form, in order, with the
// element made current; a message of neither form is ZyrpException (reason
// 0) naming tag. A null message is ignored.
template <class Single, class Multiple, class Message, class Each>
void forEachElement(const char* tag, Message* message, bool isSingle, bool isMultiple, Each&& each) {
    if (message == nullptr) return;
    if (isSingle) {
        each(*static_cast<Single*>(message));
        return;
    }
    if (!isMultiple) throw _zyr::proto::ZyrpException(tag, __LINE__, 0);
    auto& multiple = *static_cast<Multiple*>(message);
    for (multiple.resetIterator(); multiple.hasNext();) {
        multiple.next();
        each(multiple);
    }
}

// The same for a message this side sent, to learn what it carried: each
// gets the single form or each element of the multiple form without the
// message's iterator, which the receiving side of an in-process pair may be
// moving at the same time.
template <class Single, class Multiple, class Message, class Each>
void forEachSentElement(const char* tag, Message* message, bool isSingle, bool isMultiple, Each&& each) {
    if (message == nullptr) return;
    if (isSingle) {
        each(*static_cast<const Single*>(message));
        return;
    }
    if (!isMultiple) throw _zyr::proto::ZyrpException(tag, __LINE__, 0);
    static_cast<const Multiple*>(message)->visitElements(each);
}

// The file sequence of a single message or of one element: the elements of
// some multiple forms name it their sequence.
template <class E>
uint32_t sequenceOf(const E& element) {
    if constexpr (requires { element.getFileSequence(); }) {
        return element.getFileSequence();
    } else {
        return element.getSequence();
    }
}

// The abort reason of one received file request: the message's in the
// single form, the element's (0 without one) in the multiple form.
inline uint16_t abortReasonOf(const _zyr::proto::msg::ZyrpSingleFileRequestMessage& request) {
    return request.getAbortReason();
}
inline uint16_t abortReasonOf(const _zyr::proto::msg::ZyrpMultipleFileRequestMessage& request) {
    return request.hasFileAbort() ? request.getFileAbortReason() : 0;
}

}  // namespace _zyr::driver::_session
