// The assembly of a transfer's events from the engine's notifications, fed
// to the transfer's proxy directly: whole events are queued with their
// values, one the engine broke off never swallows the events after it, and
// a byte count beyond the files the run told of is refused.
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

// "command.flags name size1 size2 [names]" of each queued event.
std::vector<std::string> assembled(const std::vector<Value>& values) {
    fs::KobZyrTransferOptions options;
    zyrtpc::ZyrTerminalProxyClientTransfer transfer(nullptr, options, nullptr, 1, false, true, "h", 1, {"s"}, "d",
                                                    false);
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
         {w(0x04800000), t("b"), q(9), w(0x04200000), q(~uint64_t(10239)), w(0x04800000), t("a"), q(uint64_t(1) << 63),
          w(0x04200000), q(5), w(0x14080000), q(~uint64_t(0)), q(1), w(0x04400000), t("a")},
         {"04.80 b 9 0", "04.20  5 0", "04.40 a 0 0"}},
        {"a signal word of no known kind between two events",
         {w(0x04400000), t("a"), w(0x07010000), w(0x04400000), t("b")},
         {"04.40 a 0 0", "04.40 b 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(assembled(c.values), c.events);
    }
}

TEST(ZyrTerminalProxyClientTransferEvents, AByteCountBeyondTheFilesTheRunToldOfIsRefusedAsANegativeOneIs) {
    // The engine counts the bytes written since its last count, across
    // files: a count is held against the sizes of every file the run
    // started, accepted or listed so far, never against one file's.
    constexpr uint64_t MiB = uint64_t(1) << 20;
    struct Case {
        const char* what;
        std::vector<Value> values;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"a 200 MiB file counted as 53 GiB in between",
         {w(0x05800000), t("big"), q(200 * MiB), w(0x05200000), q(100 * MiB), w(0x05200000), q(53 * 1024 * MiB),
          w(0x05200000), q(100 * MiB), w(0x05400000), t("big")},
         {"05.80 big 209715200 0", "05.20  104857600 0", "05.20  104857600 0", "05.40 big 0 0"}},
        {"counts that each hold several files, the end of one and the start of the next",
         {w(0x05800000), t("a"),        q(7),   w(0x05800000), t("b"), q(5),          w(0x05200000),
          q(9),          w(0x05400000), t("a"), w(0x05800000), t("c"), q(4),          w(0x05200000),
          q(7),          w(0x05400000), t("b"), w(0x05400000), t("c"), w(0x05200000), q(1)},
         {"05.80 a 7 0", "05.80 b 5 0", "05.20  9 0", "05.40 a 0 0", "05.80 c 4 0", "05.20  7 0", "05.40 b 0 0",
          "05.40 c 0 0"}},
        {"a count of files accepted whose start is not told yet, then one beyond them",
         {w(0x14800000), q(30), q(30), q(2), t("x"), t("y"), w(0x04200000), q(30), w(0x04200000), q(1)},
         {"14.80  30 30 x y", "04.20  30 0"}},
        {"a count within the listing's total, then one beyond it",
         {w(0x14080000), q(50), q(50), w(0x04200000), q(50), w(0x04200000), q(1), w(0x04400000), t("z")},
         {"14.08  50 50", "04.20  50 0", "04.40 z 0 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(assembled(c.values), c.events);
    }
}

}  // namespace
