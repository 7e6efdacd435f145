#pragma once

#include "engine/session/statistics/ZyrpSessionRxStatistics.h"
#include "engine/session/statistics/ZyrpSessionTxStatistics.h"

namespace _zyr::proto {

namespace msg {
class ZyrpMessage;
}

// The session's message statistics as its routing counts them: every
// message of a counted kind once in the plain records, and once per element
// it carries (file requests, data-chunk slices, file responses, text
// blocks) in the records of the multiple-message forms. A RESPONSE is never
// counted as notifying, a SIGNAL never as sending; the sync kinds are not
// counted.
class ZyrpSessionMessageCounters {
public:
    // Where a message is on its way: the first three count sent messages,
    // the last two received ones.
    enum class Step { Sending, Completed, Failed, Notifying, Received };

    // Defined for the kinds that the routing hands over (REQUEST, RESPONSE,
    // the file, sync, data-chunk and text-block kinds, SIGNAL).
    template <class Message>
    void count(const Message* message, Step step);

    void queryRx(ZyrpSessionRxStatistics& target) const { _rx.query(target); }
    void queryTx(ZyrpSessionTxStatistics& target) const { _tx.query(target); }
    void queryRxMultiple(ZyrpSessionRxStatistics& target) const { _rxMultiple.query(target); }
    void queryTxMultiple(ZyrpSessionTxStatistics& target) const { _txMultiple.query(target); }

private:
    ZyrpSessionRxStatistics _rx;
    ZyrpSessionTxStatistics _tx;
    ZyrpSessionRxStatistics _rxMultiple;
    ZyrpSessionTxStatistics _txMultiple;
};

}  // namespace _zyr::proto
