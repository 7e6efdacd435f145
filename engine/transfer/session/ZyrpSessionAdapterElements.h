#pragma once

#include "engine/runtime/ZyrpException.h"

namespace _zyr::driver::transfer::session {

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

}  // namespace _zyr::driver::transfer::session
