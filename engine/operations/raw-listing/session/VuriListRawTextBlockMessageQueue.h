#pragma once

#include "engine/operations/queues/VuriTextBlockMessageQueue.h"
#include "engine/operations/raw-listing/VuriListRawText.h"

namespace _zyr::driver::listraw::session::mq {

// The accepting side's listing text: one text block per piece, with its
// sequence and its line break, gathered into multiple TEXT BLOCKs up to the
// adapter's block and byte limits. Used under its adapter's lock.
class VuriListRawTextBlockMessageQueue : public _zyr::driver::_session::q::VuriTextBlockMessageQueue {
public:
    using Text = VuriListRawText;

    // The half that converts the texts into the transfer encoding.
    void setListRawInitiator(_zyr::driver::VuriInitiator* half) { setInitiator(half); }
    // False, without taking the text, when the queue is full; the text
    // stays the caller's either way.
    bool offer(const VuriListRawText& text) {
        return _offerText(text.getSequence(), text.getText(), text.includeLineBreak());
    }
};

}  // namespace _zyr::driver::listraw::session::mq
