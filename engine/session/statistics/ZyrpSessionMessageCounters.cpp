/*
 * Counts a message by its compile-time type and the step it has reached. Overloads of Counters::of
 * pick the member functions for the kind, count selects one by step, and add applies it to the
 * plain and the multiple record of that direction. A kind without a counter for a step has a null
 * pointer there, and the call then changes nothing.
 */
#include "engine/session/statistics/ZyrpSessionMessageCounters.h"

#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"

namespace _zyr::proto {

using msg::ZyrpDataChunkMessage;
using msg::ZyrpFileRequestMessage;
using msg::ZyrpFileResponseMessage;
using msg::ZyrpFileSyncRequestMessage;
using msg::ZyrpFileSyncResponseMessage;
using msg::ZyrpMessage;
using msg::ZyrpRequestMessage;
using msg::ZyrpResponseMessage;
using msg::ZyrpSignalMessage;
using msg::ZyrpTextBlockMessage;

namespace {

using Tx = ZyrpSessionTxStatistics;
using Rx = ZyrpSessionRxStatistics;

// Fallback for kinds without an overload of their own: they count as one element. Overload
// resolution prefers an exact pointer type to this conversion to the base, so the pointer must
// keep its concrete type down to here.
uint64_t elementsOf(const ZyrpMessage*) {
    return 1;
}
uint64_t elementsOf(const ZyrpFileRequestMessage* m) {
    return m->getNumberOfFileRequests();
}
uint64_t elementsOf(const ZyrpDataChunkMessage* m) {
    return m->getNumberOfDataChunkSlices();
}
uint64_t elementsOf(const ZyrpFileResponseMessage* m) {
    return m->getNumberOfFileResponses();
}
uint64_t elementsOf(const ZyrpTextBlockMessage* m) {
    return m->getNumberOfTextBlocks();
}

// The counters of one message kind; null where the kind is not counted.
struct Counters {
    void (Tx::*sending)(uint64_t);
    void (Tx::*completed)(uint64_t);
    void (Tx::*failed)(uint64_t);
    void (Rx::*notifying)(uint64_t);
    void (Rx::*received)(uint64_t);

// Serves as the whole body of an overload: it pastes the kind into the counter names and ends in a
// return. The received slot points at the receive record's Completed counter.
#define ZYRP_COUNTERS(Kind)                                                                                \
    static const Counters counters{&Tx::countNumberOf##Kind##Sending, &Tx::countNumberOf##Kind##Completed, \
                                   &Tx::countNumberOf##Kind##Failed, &Rx::countNumberOf##Kind##Notifying,  \
                                   &Rx::countNumberOf##Kind##Completed};                                   \
    return counters
    static const Counters& of(const ZyrpRequestMessage*) {
        ZYRP_COUNTERS(Requests);
    }
    static const Counters& of(const ZyrpFileRequestMessage*) {
        ZYRP_COUNTERS(FileRequests);
    }
    static const Counters& of(const ZyrpDataChunkMessage*) {
        ZYRP_COUNTERS(DataChunks);
    }
    static const Counters& of(const ZyrpFileResponseMessage*) {
        ZYRP_COUNTERS(FileResponses);
    }
    static const Counters& of(const ZyrpTextBlockMessage*) {
        ZYRP_COUNTERS(TextBlocks);
    }
#undef ZYRP_COUNTERS
    static const Counters& of(const ZyrpResponseMessage*) {
        // Written out because one slot is null, which the macro cannot express; the signal table
        // below does the same for sending.
        static const Counters counters{&Tx::countNumberOfResponsesSending, &Tx::countNumberOfResponsesCompleted,
                                       &Tx::countNumberOfResponsesFailed, nullptr,
                                       &Rx::countNumberOfResponsesCompleted};
        return counters;
    }
    static const Counters& of(const ZyrpSignalMessage*) {
        static const Counters counters{nullptr, &Tx::countNumberOfSignalsCompleted, &Tx::countNumberOfSignalsFailed,
                                       &Rx::countNumberOfSignalsNotifying, &Rx::countNumberOfSignalsCompleted};
        return counters;
    }
    // Catches the message types without a table of their own. With every slot null, add returns
    // early at any step.
    static const Counters& of(const ZyrpMessage*) {
        static const Counters counters{nullptr, nullptr, nullptr, nullptr, nullptr};
        return counters;
    }
};

// The null test comes first, so an uncounted message is never asked for its elements. A data-chunk
// message with 3 slices adds 1 to the plain record and 3 to the multiple one; with no slices it
// adds 1 and 0.
template <class Statistics, class Message>
void add(Statistics& plain, Statistics& multiple, void (Statistics::*counter)(uint64_t), const Message* message) {
    if (counter == nullptr) return;
    (plain.*counter)(1);
    (multiple.*counter)(elementsOf(message));
}

}  // namespace

template <class Message>
void ZyrpSessionMessageCounters::count(const Message* message, Step step) {
    // Chosen by the static type of the pointer, not by the object behind it.
    const Counters& counters = Counters::of(message);
    switch (step) {
        case Step::Sending:
            add(_tx, _txMultiple, counters.sending, message);
            break;
        case Step::Completed:
            add(_tx, _txMultiple, counters.completed, message);
            break;
        case Step::Failed:
            add(_tx, _txMultiple, counters.failed, message);
            break;
        case Step::Notifying:
            add(_rx, _rxMultiple, counters.notifying, message);
            break;
        case Step::Received:
            add(_rx, _rxMultiple, counters.received, message);
            break;
    }
}

// The template body lives in this source file, so other files can link only against the kinds
// instantiated here. A new kind needs a line here, and its own table above if it is to be counted.
template void ZyrpSessionMessageCounters::count(const ZyrpRequestMessage*, Step);
template void ZyrpSessionMessageCounters::count(const ZyrpResponseMessage*, Step);
template void ZyrpSessionMessageCounters::count(const ZyrpFileRequestMessage*, Step);
template void ZyrpSessionMessageCounters::count(const ZyrpDataChunkMessage*, Step);
template void ZyrpSessionMessageCounters::count(const ZyrpFileResponseMessage*, Step);
template void ZyrpSessionMessageCounters::count(const ZyrpFileSyncRequestMessage*, Step);
template void ZyrpSessionMessageCounters::count(const ZyrpFileSyncResponseMessage*, Step);
template void ZyrpSessionMessageCounters::count(const ZyrpTextBlockMessage*, Step);
template void ZyrpSessionMessageCounters::count(const ZyrpSignalMessage*, Step);

}  // namespace _zyr::proto
