#pragma once

#include "engine/operations/driver/VuriSessionDriverCallback.h"
#include "engine/operations/driver/VuriSessionDriverHandle.h"
#include "engine/session/operations/ZyrpSessionDriverTable.h"

namespace _zyr::driver::_session {

// What every driver table shares: every entry checks the context and
// the exception slot (129 when one is null), runs the adapter's operation
// of its name (0) and hands a failure back as a copy (128); the kinds a
// side neither sends nor receives answer 127. Clazz names the builder in
// the exceptions made of failures that are not SefoExceptions.
template <class Adapter, const char* Clazz>
class VuriSessionDriverTable {
public:
    template <class Body>
    static int call(void* context, ZFMP_SESS_EXCEPTION* exception, Body&& body) noexcept {
        return callSessionDriver<Adapter>(Clazz, __LINE__, context, exception, body);
    }

    template <class Message>
    static int notHandled(void* context, Message*, ZFMP_SESS_EXCEPTION* exception) noexcept {
        if (context == nullptr || exception == nullptr) return ZFMP_SESS_DRIVER_BAD_ARGUMENT_;
        return ZFMP_SESS_DRIVER_NOT_HANDLED_;
    }

    // The entries of the REQUESTs (complete, fail, notify) and of the
    // SIGNALs' completion and receipt, each the adapter's operation of its
    // name; a SIGNAL's failure differs between the sides.
    static void fillRequestsAndSignals(_ZFMP_SESS_DRIVER* table) {
        using namespace _zyr::proto::msg;
        table->completeRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            return call(c, e, [&](Adapter& a) { a.completeRequest(m); });
        };
        table->failRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            return call(c, e, [&](Adapter& a) { a.failRequest(m); });
        };
        table->notifyRequest = [](void* c, ZyrpRequestMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            return call(c, e, [&](Adapter& a) { a.notifyRequest(m); });
        };
        table->completeSignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            return call(c, e, [&](Adapter& a) { a.completeSignal(m); });
        };
        table->notifySignal = [](void* c, ZyrpSignalMessage* m, ZFMP_SESS_EXCEPTION* e) noexcept {
            return call(c, e, [&](Adapter& a) { a.notifySignal(m); });
        };
    }

    // A new table whose context is the adapter, with the entries both sides
    // fill alike: the four control entries, the wait and its two wake-ups, the
    // events, and 127 for WELCOME, HELLO and RESPONSE.
    static _ZFMP_SESS_DRIVER* create(Adapter* adapter) {
        _ZFMP_SESS_DRIVER* table = createSessionDriverHandle(Clazz, __LINE__, adapter);
        table->isNotAnyMoreRequestesPerformed = [](void* c, bool* result, ZFMP_SESS_EXCEPTION* e) noexcept {
            return querySessionDriver<Adapter>(Clazz, __LINE__, c, result, e,
                                               [](Adapter& a) { return a.isNotAnyMoreRequestesPerformed(); });
        };
        table->isNotAnyMoreRequestesArizes = [](void* c, bool* result, ZFMP_SESS_EXCEPTION* e) noexcept {
            return querySessionDriver<Adapter>(Clazz, __LINE__, c, result, e,
                                               [](Adapter& a) { return a.isNotAnyMoreNotificationArizes(); });
        };
        table->noTransportWorkAnyMore = [](void* c, ZFMP_SESS_EXCEPTION* e) noexcept {
            return call(c, e, [](Adapter& a) { a.noTransportWorkAnyMore(); });
        };
        table->noFurtherNotification = [](void* c, ZFMP_SESS_EXCEPTION* e) noexcept {
            return call(c, e, [](Adapter& a) { a.noFurtherNotification(); });
        };
        table->waitForNextMessage = [](void* c, unsigned int microseconds, ZFMP_SESS_EXCEPTION* e) noexcept {
            return call(c, e, [&](Adapter& a) { a.waitForNextMessage(microseconds); });
        };
        table->wakeForNextMessage = [](void* c, ZFMP_SESS_EXCEPTION* e) noexcept {
            return call(c, e, [](Adapter& a) { a.wakeForNextMessage(); });
        };
        table->setSenderWake = [](void* c, ZFMP_SESS_WAKE_FN wake, void* wakeContext, ZFMP_SESS_EXCEPTION* e) noexcept {
            return call(c, e, [&](Adapter& a) { a.setSenderWake(wake, wakeContext); });
        };
        table->nextEvent = [](void* c, _zyr::proto::evt::ZyrpEvent** event, ZFMP_SESS_EXCEPTION* e) noexcept {
            return call(c, e, [&](Adapter& a) { a.nextEvent(event); });
        };
        table->completeEvent = [](void* c, _zyr::proto::evt::ZyrpEvent* event, ZFMP_SESS_EXCEPTION* e) noexcept {
            return call(c, e, [&](Adapter& a) { a.completeEvent(event); });
        };
        table->failEvent = [](void* c, _zyr::proto::evt::ZyrpEvent* event, ZFMP_SESS_EXCEPTION* e) noexcept {
            return call(c, e, [&](Adapter& a) { a.failEvent(event); });
        };
        table->notifyEvent = [](void* c, _zyr::proto::evt::ZyrpEvent* event, ZFMP_SESS_EXCEPTION* e) noexcept {
            return call(c, e, [&](Adapter& a) { a.notifyEvent(event); });
        };
        table->completeWelcome = table->failWelcome = table->notifyWelcome = &notHandled;
        table->completeHello = table->failHello = table->notifyHello = &notHandled;
        table->completeResponse = table->failResponse = table->notifyResponse = &notHandled;
        return table;
    }
};

}  // namespace _zyr::driver::_session
