#pragma once
// What the file message fuzz targets share: outside bytes read as one file
// message of a kind, in the form its header names, its elements then walked
// as a receiver walks them. Malformed input must end in a transport or
// protocol exception; a crash, a hang or a huge allocation is a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoException.h"

namespace zyrfuzz {

template <class Single, class Multiple>
int receiveEitherForm(const uint8_t* data, size_t size) {
    if (size > MOST_INPUT) return 0;
    try {
        if (receive<Single>(data, size)) return 0;
        if (auto m = receive<Multiple>(data, size)) {
            for (m->resetIterator(); m->hasNext();) m->next();
        }
    } catch (const sefo::_rt::SefoException&) {
    } catch (const std::runtime_error&) {
        // No socket pair to be had: nothing was read.
    }
    return 0;
}

}  // namespace zyrfuzz
