#include "_zyr/_pi/terminal/ZyrTerminalProxyUtility.h"

#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "zyrtpipc/data/arg/arg.h"

namespace _zyr::_pi::terminal {

namespace {

using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoStdException;

template <class Arg>
bool queue(Arg* arg, uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender, void (*release)(Arg*)) {
    arg->head.term_id = termId;
    arg->head.operation_id = opId;
    arg->unset = 0;
    if (sender->pushData(&arg->head)) return true;
    release(arg);
    return false;
}

template <class Arg, class Value>
bool sendNumber(Value value, uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender, Arg* (*create)(),
                void (*release)(Arg*)) {
    if (sender == nullptr) throw SefoIllegalStateException(ZyrTerminalProxyUtility::CLAZZ_, __LINE__);
    Arg* arg = create();
    if (arg == nullptr) throw SefoStdException(ZyrTerminalProxyUtility::CLAZZ_, __LINE__);
    arg->value = value;
    return queue(arg, termId, opId, sender, release);
}

}  // namespace

bool ZyrTerminalProxyUtility::sendUint16(uint16_t value, uint16_t termId, uint16_t opId,
                                         ZyrTerminalProxySender* sender) {
    return sendNumber(value, termId, opId, sender, ZYRTPIPC_CreateDataArgUint16, ZYRTPIPC_ReleaseDataArgUint16);
}

bool ZyrTerminalProxyUtility::sendUint32(uint32_t value, uint16_t termId, uint16_t opId,
                                         ZyrTerminalProxySender* sender) {
    return sendNumber(value, termId, opId, sender, ZYRTPIPC_CreateDataArgUint32, ZYRTPIPC_ReleaseDataArgUint32);
}

bool ZyrTerminalProxyUtility::sendUint64(uint64_t value, uint16_t termId, uint16_t opId,
                                         ZyrTerminalProxySender* sender) {
    return sendNumber(value, termId, opId, sender, ZYRTPIPC_CreateDataArgUint64, ZYRTPIPC_ReleaseDataArgUint64);
}

bool ZyrTerminalProxyUtility::sendNTS(const std::string& value, uint16_t termId, uint16_t opId,
                                      ZyrTerminalProxySender* sender) {
    if (sender == nullptr) throw SefoIllegalStateException(CLAZZ_, __LINE__);
    ZYRTPIPC_DataArgNTS* arg = ZYRTPIPC_CreateDataArgNTS();
    if (arg == nullptr) throw SefoStdException(CLAZZ_, __LINE__);
    if (ZYRTPIPC_DataArgNTSSetValue(arg, value.c_str()) != 0) {
        ZYRTPIPC_ReleaseDataArgNTS(arg);
        throw SefoStdException(CLAZZ_, __LINE__);
    }
    return queue(arg, termId, opId, sender, ZYRTPIPC_ReleaseDataArgNTS);
}

bool ZyrTerminalProxyUtility::sendByteCount(uint32_t code, uint64_t count, uint16_t termId, uint16_t opId,
                                            ZyrTerminalProxySender* sender) {
    if (sender == nullptr) throw SefoIllegalStateException(CLAZZ_, __LINE__);
    return sender->pushByteCount(termId, opId, code, count);
}

}  // namespace _zyr::_pi::terminal
