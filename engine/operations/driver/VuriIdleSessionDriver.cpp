/*
 * Builds a session driver table in which each word set here answers handled at once. The
 * constructor points the table's context at the object and then fills the words: two questions get
 * done, which also reports true, and the others get an entry of matching signature through handle.
 * The entries never look at the context and keep nothing between calls, so they need no lock.
 */
#include "engine/operations/driver/VuriIdleSessionDriver.h"

namespace _zyr::driver::_session {

namespace {

template <class... Args>
struct Handled {
    static int entry(Args...) noexcept { return ZFMP_SESS_DRIVER_HANDLED_; }
};

// Every entry of the word's kind: handled, and nothing done.
template <class... Args>
void handle(int (*&word)(Args...)) {
    // The argument types are deduced from the word itself: a word taking (void*, int) gets
    // Handled<void*, int>::entry, without a cast.
    word = &Handled<Args...>::entry;
}

int done(void*, bool* result, ZFMP_SESS_EXCEPTION*) noexcept {
    // The answer is written only where the caller gave a place for it; the call counts as handled
    // either way.
    if (result != nullptr) *result = true;
    return ZFMP_SESS_DRIVER_HANDLED_;
}

}  // namespace

VuriIdleSessionDriver::VuriIdleSessionDriver() {
    _ZFMP_SESS_DRIVER& t = _table;
    t.context = this;
    t.isNotAnyMoreRequestesPerformed = t.isNotAnyMoreRequestesArizes = &done;
    handle(t.noTransportWorkAnyMore), handle(t.noFurtherNotification), handle(t.wakeForNextMessage);
    handle(t.nextMessage), handle(t.waitForNextMessage), handle(t.nextEvent), handle(t.setSenderWake);
    handle(t.completeWelcome), handle(t.failWelcome), handle(t.notifyWelcome);
    handle(t.completeHello), handle(t.failHello), handle(t.notifyHello);
    handle(t.completeRequest), handle(t.failRequest), handle(t.notifyRequest);
    handle(t.completeResponse), handle(t.failResponse), handle(t.notifyResponse);
    handle(t.completeFileRequest), handle(t.failFileRequest), handle(t.notifyFileRequest);
    handle(t.completeDataChunk), handle(t.failDataChunk), handle(t.notifyDataChunk);
    handle(t.completeFileResponse), handle(t.failFileResponse), handle(t.notifyFileResponse);
    handle(t.completeFileSyncRequest), handle(t.failFileSyncRequest), handle(t.notifyFileSyncRequest);
    handle(t.completeFileSyncResponse), handle(t.failFileSyncResponse), handle(t.notifyFileSyncResponse);
    handle(t.completeTextBlock), handle(t.failTextBlock), handle(t.notifyTextBlock);
    handle(t.completeSignal), handle(t.failSignal), handle(t.notifySignal);
    handle(t.completeEvent), handle(t.failEvent), handle(t.notifyEvent);
}

}  // namespace _zyr::driver::_session
