#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>

#include "engine/operations/queues/VuriWorkSignal.h"

namespace _zyr::driver {

// The owning side's account of a file operation's files between its
// modules: the files whose request is out, by the answer they wait for,
// and the files found and not yet accepted or ended. Every change that a
// waiting module may look for rings the half's signal.
class VuriOwningSideAnswers {
public:
    explicit VuriOwningSideAnswers(VuriWorkSignal& signal) : _answered(signal) {}

    void awaitAnswer(uint32_t sequence, bool confirming);
    // Which answer the sequence waited for; false when none.
    bool takeAnswer(uint32_t sequence, bool& confirming);
    bool hasAnswersOutstanding(bool confirming) const;
    // Counted from before the finder hands a file over until after it
    // reaches the accepted queue or its end, so that no one sees confirming
    // finished while a file is between two places.
    void fileFound() { ++_unconfirmed; }
    void fileConfirmed();
    bool hasUnconfirmedFiles() const { return _unconfirmed.load() != 0; }

private:
    VuriWorkSignal& _answered;
    std::atomic<uint32_t> _unconfirmed{0};
    mutable std::mutex _answersLock;
    std::set<uint32_t> _confirming;
    std::set<uint32_t> _notifying;
};

}  // namespace _zyr::driver
