#include "engine/operations/halves/VuriOwningSideAnswers.h"

namespace _zyr::driver {

void VuriOwningSideAnswers::awaitAnswer(uint32_t sequence, bool confirming) {
    std::lock_guard<std::mutex> guard(_answersLock);
    (confirming ? _confirming : _notifying).insert(sequence);
}

bool VuriOwningSideAnswers::takeAnswer(uint32_t sequence, bool& confirming) {
    std::lock_guard<std::mutex> guard(_answersLock);
    if (_confirming.erase(sequence) == 1) {
        confirming = true;
    } else if (_notifying.erase(sequence) == 1) {
        confirming = false;
    } else {
        return false;
    }
    _answered.ring();
    return true;
}

void VuriOwningSideAnswers::fileConfirmed() {
    --_unconfirmed;
    _answered.ring();
}

bool VuriOwningSideAnswers::hasAnswersOutstanding(bool confirming) const {
    std::lock_guard<std::mutex> guard(_answersLock);
    return !(confirming ? _confirming : _notifying).empty();
}

}  // namespace _zyr::driver
