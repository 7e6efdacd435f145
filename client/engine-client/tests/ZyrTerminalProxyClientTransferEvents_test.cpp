// The assembly of a transfer's events from the engine's notifications, fed
// to the transfer's proxy directly: whole events are queued with their
// values, and one the engine broke off never swallows the events after it.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "client/engine-client/ZyrTerminalProxyClientMessages.h"
#include "client/engine-client/operations/ZyrTerminalProxyClientTransfer.h"
#include "zyrtpipc/commands.h"

namespace {

using Event = zyrtpc::ZyrTerminalProxyClientTransferEvent;

// One notification value: a 32-bit or 64-bit number, or a text.
struct Value {
    char kind;  // 'w' 32-bit, 'q' 64-bit, 't' text
    uint64_t number = 0;
    std::string text;
};

Value w(uint32_t v) {
    return {'w', v, {}};
}
Value q(uint64_t v) {
    return {'q', v, {}};
}
Value t(const std::string& v) {
    return {'t', 0, v};
}

void feed(zyrtpc::ZyrTerminalProxyClientTransfer& transfer, const std::vector<Value>& values) {
    for (const Value& v : values) {
        __ZYRTPIPC_DATA* arg = nullptr;
        if (v.kind == 'w') {
            auto* a = ZYRTPIPC_CreateDataArgUint32();
            a->value = static_cast<uint32_t>(v.number);
            arg = &a->head;
        } else if (v.kind == 'q') {
            auto* a = ZYRTPIPC_CreateDataArgUint64();
            a->value = v.number;
            arg = &a->head;
        } else {
            auto* a = ZYRTPIPC_CreateDataArgNTS();
            ZYRTPIPC_DataArgNTSSetValue(a, v.text.c_str());
            arg = &a->head;
        }
        if (transfer.notifyData(arg) != 0) zyrtpc::messages::releaseData(arg);
    }
}

// "command.flags name size1 size2 [names]" of each queued event.
std::vector<std::string> assembled(const std::vector<Value>& values) {
    fs::KobZyrTransferOptions options;
    zyrtpc::ZyrTerminalProxyClientTransfer transfer(nullptr, options, nullptr, 1, false, true, "h", 1, {"s"}, "d",
                                                    false);
    feed(transfer, values);
    std::vector<std::string> out;
    for (Event* e : transfer.takeQueuedEvents()) {
        std::unique_ptr<Event> owned(e);
        char head[16];
        std::snprintf(head, sizeof head, "%02X.%02X", e->command, e->flags);
        std::string line =
            std::string(head) + " " + e->name + " " + std::to_string(e->size1) + " " + std::to_string(e->size2);
        for (const std::string& name : e->names) line += " " + name;
        out.push_back(line);
    }
    return out;
}

TEST(ZyrTerminalProxyClientTransferEvents, WholeEventsAreQueuedAndABrokenOffOneSwallowsNoneAfterIt) {
    struct Case {
        const char* what;
        std::vector<Value> values;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"a file's start, bytes and end",
         {w(0x04800000), t("a"), q(7), w(0x04200000), q(3), w(0x04400000), t("a")},
         {"04.80 a 7 0", "04.20  3 0", "04.40 a 0 0"}},
        {"accepted files with their names, then the listing's totals",
         {w(0x14800000), q(10), q(7), q(2), t("x"), t("y"), w(0x14080000), q(10), q(7)},
         {"14.80  10 7 x y", "14.08  10 7"}},
        {"a file's start broken off before its size", {w(0x04800000), t("a"), w(0x04400000), t("b")}, {"04.40 b 0 0"}},
        {"accepted files broken off before their last name",
         {w(0x14800000), q(1), q(1), q(3), t("x"), w(0x14080000), q(4), q(5)},
         {"14.08  4 5"}},
        {"a byte count, a file's size and a listing total that would read as negative",
         {w(0x04200000), q(~uint64_t(10239)), w(0x04800000), t("a"), q(uint64_t(1) << 63), w(0x04200000), q(5),
          w(0x14080000), q(~uint64_t(0)), q(1), w(0x04400000), t("a")},
         {"04.20  5 0", "04.40 a 0 0"}},
        {"a signal word of no known kind between two events",
         {w(0x04400000), t("a"), w(0x07010000), w(0x04400000), t("b")},
         {"04.40 a 0 0", "04.40 b 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(assembled(c.values), c.events);
    }
}

// The byte counts a progress was told.
class Counting : public fs::KobZyrTransferProgress {
public:
    void onTransferred(int64_t bytes) override { counts.push_back(bytes); }
    std::vector<int64_t> counts;
};

TEST(ZyrTerminalProxyClientTransferEvents, AByteCountBeyondTheFilesSizeIsRefusedAsANegativeOneIs) {
    fs::KobZyrTransferOptions options;
    zyrtpc::ZyrTerminalProxyClientTransfer transfer(nullptr, options, nullptr, 1, false, true, "h", 1, {"s"}, "d",
                                                    false);
    // A 7-byte file: 3 bytes, then 5 that would make 8, then the 4 that
    // end it; the next file starts its count anew.
    feed(transfer, {w(0x04800000), t("a"), q(7), w(0x04200000), q(3), w(0x04200000), q(5), w(0x04200000), q(4),
                    w(0x04400000), t("a"), w(0x04800000), t("b"), q(2), w(0x04200000), q(2)});
    Counting progress;
    bool completed = false, failed = false;
    for (Event* e : transfer.takeQueuedEvents()) {
        std::unique_ptr<Event> owned(e);
        transfer._handleEvent(e, &progress, completed, failed);
    }
    EXPECT_EQ(progress.counts, (std::vector<int64_t>{3, 4, 2}));
}

}  // namespace
