// The assembly of a transfer's events from the engine's notifications: any
// run of 32-bit, 64-bit and text values (seeded from the runs a real upload
// and download send) is taken or refused without a crash or a leak, and
// every queued event is one of the kinds the worker knows.
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>

#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientTransfer.h"
#include "zyrtpipc/commands.h"

namespace {

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

bool known(const zyrtpc::ZyrTerminalProxyClientTransferEvent& e) {
    if (e.command == 4 || e.command == 5) {
        return e.flags == 0x02 || e.flags == 0x04 || e.flags == 0x08 || e.flags == 0x20 || e.flags == 0x40 ||
               e.flags == 0x80;
    }
    if (e.command == 0x14 || e.command == 0x15) {
        return e.flags == 0x04 || e.flags == 0x08 || e.flags == 0x40 || e.flags == 0x80;
    }
    return false;
}

}  // namespace

// Input: records of one kind byte (0: 32-bit, 1: 64-bit, 2: text) and its
// value (four bytes, eight bytes, or a length byte and the text).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool installed = (qInstallMessageHandler(quiet), true);
    (void)installed;
    fs::KobZyrTransferOptions options;
    zyrtpc::ZyrTerminalProxyClientTransfer transfer(nullptr, options, nullptr, 1, false, true, "h", 1, {"s"}, "d",
                                                    false);
    size_t at = 0;
    while (at < size) {
        const uint8_t kind = data[at++] % 3;
        __ZYRTPIPC_DATA* arg = nullptr;
        if (kind == 0 && at + 4 <= size) {
            auto* v = ZYRTPIPC_CreateDataArgUint32();
            std::memcpy(&v->value, data + at, 4);
            at += 4;
            arg = &v->head;
        } else if (kind == 1 && at + 8 <= size) {
            auto* v = ZYRTPIPC_CreateDataArgUint64();
            std::memcpy(&v->value, data + at, 8);
            at += 8;
            arg = &v->head;
        } else if (kind == 2 && at < size) {
            const size_t announced = data[at++];
            const size_t length = std::min(announced, size - at);
            std::string text(reinterpret_cast<const char*>(data + at), length);
            at += length;
            auto* v = ZYRTPIPC_CreateDataArgNTS();
            ZYRTPIPC_DataArgNTSSetValue(v, text.c_str());
            arg = &v->head;
        } else {
            break;
        }
        if (arg == nullptr) abort();
        arg->term_id = 1;
        if (transfer.notifyData(arg) != 0) zyrtpc::messages::releaseData(arg);
    }
    for (auto* event : transfer.takeQueuedEvents()) {
        if (!known(*event)) abort();
        delete event;
    }
    return 0;
}
