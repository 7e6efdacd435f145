#pragma once

#include "engine/operations/queues/VuriTextBlockMessageQueue.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryText.h"

namespace _zyr::driver::pwd::session::mq {

// The accepting side's working directory on its way out: each text one
// block (sequence 0, no line break, the text in the transfer encoding) of a
// multiple TEXT BLOCK (0x54), bundled up to the block and byte limits (with
// no block limit set every text travels in a message of its own, which is
// queued when the next text comes or at a flush). Used under its adapter's
// lock.
class VuriPrintWorkingDirectoryTextBlockMessageQueue : public _zyr::driver::_session::q::VuriTextBlockMessageQueue {
public:
    using Text = VuriPrintWorkingDirectoryText;

    // The half whose convert turns a text into the transfer encoding.
    void setPrintWorkingDirectoryInitiator(_zyr::driver::VuriInitiator* half) { setInitiator(half); }
    // False, the text not taken, when the queue is full; the caller keeps
    // its text either way. Before the half is set SefoIllegalStateException.
    bool offer(const VuriPrintWorkingDirectoryText& text) { return _offerText(0, text.text, false); }
};

}  // namespace _zyr::driver::pwd::session::mq
