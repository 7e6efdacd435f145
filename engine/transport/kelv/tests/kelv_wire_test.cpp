// Golden datagrams of every Kelv type, built and parsed byte for byte, and
// checked against the independent reader in testsupport/kelvwire.
#include "engine/transport/kelv/kelv_wire.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/RunCommand.h"

namespace {

// One row of the golden table. The tests build the fixed part from pkt and append body, so the
// members must describe the same datagram. The hex covers both parts as literal digits, in lower
// case because it is compared as text.
struct Golden {
    kelv_pkt pkt;
    std::string body;  // bytes after the fixed part
    std::string hex;   // the whole datagram
    std::string name;  // as kelvwire names the type
};

// Starts from a zeroed packet, so a field that the type does not carry has a known value to
// compare after a parse. The bytes within port and id differ, so a wrong byte order shows up in
// the golden hex.
kelv_pkt head(uint32_t type) {
    kelv_pkt p{};
    p.type = type;
    p.port = 0x1234;
    p.id = 0xABCD;
    return p;
}

// All 24 bytes of the three values differ, so a swapped field, a reversed value or a shifted
// offset changes the hex.
kelv_pkt signal(uint32_t type) {
    kelv_pkt p = head(type);
    p.v1 = 0x0102030405060708ull;
    p.v2 = 0x1112131415161718ull;
    p.v3 = 0x2122232425262728ull;
    return p;
}

// Port and id as they travel, low byte first: 0x1234 becomes 34 12 and 0xABCD becomes cd ab.
const std::string HEAD = "3412cdab";
const std::string V123 =
    "0807060504030201"
    "1817161514131211"
    "2827262524232221";

// Covers sixteen types. The first byte of each type word runs from 01 to 10 hex across the table,
// the other three bytes stay the same, and HEAD follows the word in each datagram.
std::vector<Golden> goldens() {
    std::vector<Golden> g;
    const struct {
        uint32_t type;
        const char* word;
        const char* name;
    } signals[] = {{KELV_PKT_SYN, "012eacf1", "SYN"},
                   {KELV_PKT_SYNACK, "022eacf1", "SYNACK"},
                   {KELV_PKT_SYNACKACK, "032eacf1", "SYNACKACK"},
                   {KELV_PKT_FIN, "042eacf1", "FIN"},
                   {KELV_PKT_FINACK, "052eacf1", "FINACK"},
                   {KELV_PKT_FINACKACK, "062eacf1", "FINACKACK"},
                   {KELV_PKT_RESET, "0e2eacf1", "RESET"}};
    // These seven types share one layout, the header and then v1 to v3, with no body, so a single
    // expression yields their hex.
    for (const auto& s : signals) g.push_back({signal(s.type), "", std::string(s.word) + HEAD + V123, s.name});

    // DATA carries one 64-bit value before its payload. A value just below the signed maximum
    // fills the high bytes too, so a position cut to 32 bits would not match.
    kelv_pkt data = head(KELV_PKT_DATA);
    data.v1 = 0x7FFFFFFFFFFFFFF0ull;
    g.push_back({data, "abc",
                 "072eacf1" + HEAD +
                     "f0ffffffffffff7f"
                     "616263",
                 "DATA"});

    // The one type here whose fixed part mixes widths: three 8-byte fields, two of 4 bytes, two
    // single bytes and a 2-byte mss. With the 8-byte header that makes 44 bytes. The mss 1236 is
    // 0x04D4 and travels as d4 04.
    kelv_pkt main = head(KELV_PKT_CONTROL_MAIN);
    main.ack = 0x10;
    main.write_head = 0x20;
    main.window = 0x100000;
    main.throughput = 0x01020304;
    main.total_loss = 0x50;
    main.fragment = 1;
    main.counter = 0xFE;
    main.mss = 1236;
    // One loss range, a pair of 64-bit little-endian numbers, 0x11 and 0x19. The explicit length
    // 16 is needed because the literal contains zero bytes, at the first of which the string would
    // otherwise end.
    const std::string range = std::string("\x11\0\0\0\0\0\0\0\x19\0\0\0\0\0\0\0", 16);
    g.push_back({main, range,
                 "082eacf1" + HEAD +
                     "1000000000000000"
                     "2000000000000000"
                     "0000100000000000"
                     "04030201"
                     "50000000"
                     "01"
                     "fe"
                     "d404"
                     "1100000000000000"
                     "1900000000000000",
                 "CONTROL_MAIN"});

    // Unlike the other values of this type, peak takes four bytes: 950 is 0x3B6 and travels as b6
    // 03 00 00.
    kelv_pkt single = head(KELV_PKT_CONTROL_SINGLE);
    single.ack = 1;
    single.write_head = 2;
    single.v1 = 3;
    single.peak = 950;
    g.push_back({single, "",
                 "092eacf1" + HEAD +
                     "0100000000000000"
                     "0200000000000000"
                     "0300000000000000"
                     "b6030000",
                 "CONTROL_SINGLE"});

    kelv_pkt loss = head(KELV_PKT_CONTROL_LOSS);
    loss.ack = 1;
    loss.write_head = 9;
    loss.v1 = 4;
    loss.v2 = 6;
    g.push_back({loss, "",
                 "0a2eacf1" + HEAD +
                     "0100000000000000"
                     "0900000000000000"
                     "0400000000000000"
                     "0600000000000000",
                 "CONTROL_LOSS"});

    kelv_pkt ping = head(KELV_PKT_PING);
    ping.v1 = 500;
    ping.v2 = 0x123456789ull;
    g.push_back({ping, "",
                 "0b2eacf1" + HEAD +
                     "f401000000000000"
                     "8967452301000000",
                 "PING"});

    kelv_pkt mss = head(KELV_PKT_MSS_DISCOVERY);
    mss.v1 = 9;
    g.push_back({mss, std::string(3, '\0'),
                 "0c2eacf1" + HEAD +
                     "0900000000000000"
                     "000000",
                 "MSS_DISCOVERY"});
    kelv_pkt echo = head(KELV_PKT_MSS_DISCOVERY_ECHO);
    echo.v1 = 0xFFFFFFFFFFFFFFFFull;  // index -1, sign-extended
    g.push_back({echo, std::string(2, '\0'),
                 "0d2eacf1" + HEAD +
                     "ffffffffffffffff"
                     "0000",
                 "MSS_DISCOVERY_ECHO"});

    // v3 stays zero but still takes its eight bytes on the wire, so the body byte 78 comes after
    // three full values, not two.
    kelv_pkt probe = head(KELV_PKT_PROBE);
    probe.v1 = 255;
    probe.v2 = 1000;
    g.push_back({probe, std::string(1, 'x'),
                 "0f2eacf1" + HEAD +
                     "ff00000000000000"
                     "e803000000000000"
                     "0000000000000000"
                     "78",
                 "PROBE"});
    kelv_pkt probeEcho = head(KELV_PKT_PROBE_ECHO);
    probeEcho.v1 = 255;
    probeEcho.v2 = 1000040;
    probeEcho.v3 = 77;
    g.push_back({probeEcho, "",
                 "102eacf1" + HEAD +
                     "ff00000000000000"
                     "68420f0000000000"
                     "4d00000000000000",
                 "PROBE_ECHO"});
    return g;
}

// The buffer receives only the fixed part, whose length the builder returns. The body is appended
// to the string afterwards, so the caller gets the whole datagram.
std::string build(const Golden& golden) {
    uint8_t out[KELV_MAX_DATAGRAM];
    const size_t n = kelv_pkt_build_head(&golden.pkt, out);
    return std::string(reinterpret_cast<char*>(out), n) + golden.body;
}

TEST(KelvWire, EveryTypeBuildsAndParsesItsGoldenBytes) {
    const auto table = goldens();
    // Adding a type to the table or removing one must change this count too, so no type drops out
    // of the loop unnoticed.
    ASSERT_EQ(table.size(), 16U);
    for (const Golden& golden : table) {
        SCOPED_TRACE(golden.name);
        const std::string bytes = build(golden);
        EXPECT_EQ(zyrtest::toHex(bytes), golden.hex);
        // Left uninitialised on purpose of the check below: every field is compared, so the parser
        // has to write the ones that the type does not carry as well, as zero.
        kelv_pkt parsed;
        ASSERT_EQ(kelv_pkt_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &parsed), KELV_PARSE_OK);
        const kelv_pkt& want = golden.pkt;
        EXPECT_EQ(parsed.type, want.type);
        EXPECT_EQ(parsed.port, want.port);
        EXPECT_EQ(parsed.id, want.id);
        EXPECT_EQ(parsed.v1, want.v1);
        EXPECT_EQ(parsed.v2, want.v2);
        EXPECT_EQ(parsed.v3, want.v3);
        EXPECT_EQ(parsed.ack, want.ack);
        EXPECT_EQ(parsed.write_head, want.write_head);
        EXPECT_EQ(parsed.window, want.window);
        EXPECT_EQ(parsed.throughput, want.throughput);
        EXPECT_EQ(parsed.total_loss, want.total_loss);
        EXPECT_EQ(parsed.peak, want.peak);
        EXPECT_EQ(parsed.fragment, want.fragment);
        EXPECT_EQ(parsed.counter, want.counter);
        EXPECT_EQ(parsed.mss, want.mss);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(parsed.body), parsed.body_len), golden.body);
    }
}

// Tries each type one byte short of its fixed part and one byte beyond its golden datagram, then
// single malformed datagrams, then the limits of the loss ranges.
TEST(KelvWire, LengthsOutsideTheTypeAreRefusedBeforeAnyField) {
    const auto table = goldens();
    for (const Golden& golden : table) {
        SCOPED_TRACE(golden.name);
        const std::string bytes = build(golden);
        const size_t fixed = kelv_pkt_head_len(golden.pkt.type);
        kelv_pkt parsed;
        // One byte short of the fixed part.
        EXPECT_EQ(kelv_pkt_parse(reinterpret_cast<const uint8_t*>(bytes.data()), fixed - 1, &parsed), KELV_PARSE_SHORT);
        const std::string longer = bytes + "z";
        const int result = kelv_pkt_parse(reinterpret_cast<const uint8_t*>(longer.data()), longer.size(), &parsed);
        // Only these four types take a body of free length. CONTROL_MAIN has a body too, but in
        // whole 16-byte ranges, so its golden range plus one byte makes 17 and is refused like an
        // extra byte on a type without a body.
        const bool trailing = golden.pkt.type == KELV_PKT_DATA || golden.pkt.type == KELV_PKT_MSS_DISCOVERY ||
                              golden.pkt.type == KELV_PKT_MSS_DISCOVERY_ECHO || golden.pkt.type == KELV_PKT_PROBE;
        EXPECT_EQ(result, trailing ? KELV_PARSE_OK : KELV_PARSE_LONG);
    }
    // The first case is exactly the 16-byte fixed part of DATA, which needs at least one payload
    // byte. The second has type byte 11 hex, one past the highest in the table. The third ends
    // after the type word, before port and id.
    const struct {
        std::string hex;
        int result;
    } cases[] = {
        {"072eacf13412cdab0100000000000000", KELV_PARSE_SHORT},  // DATA without payload
        {"112eacf13412cdab", KELV_PARSE_UNKNOWN_TYPE},
        {"012eacf1", KELV_PARSE_SHORT},
    };
    for (const auto& c : cases) {
        const std::string bytes = zyrtest::fromHex(c.hex);
        kelv_pkt parsed;
        EXPECT_EQ(kelv_pkt_parse(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &parsed), c.result)
            << c.hex;
    }
    // 81 loss ranges is more than a report may carry; 80 is fine.
    kelv_pkt main = head(KELV_PKT_CONTROL_MAIN);
    // Zeroed because the parses below read past the fixed part, where the ranges are then all
    // zero. With 44 fixed bytes, 80 ranges make 1324 bytes and 81 make 1340.
    uint8_t out[KELV_MAX_DATAGRAM] = {};
    const size_t fixed = kelv_pkt_build_head(&main, out);
    kelv_pkt parsed;
    EXPECT_EQ(kelv_pkt_parse(out, fixed + 80 * 16, &parsed), KELV_PARSE_OK);
    EXPECT_EQ(kelv_pkt_parse(out, fixed + 81 * 16, &parsed), KELV_PARSE_LONG);
    // Half a range counts as too long, not too short, since the fixed part itself is complete.
    EXPECT_EQ(kelv_pkt_parse(out, fixed + 8, &parsed), KELV_PARSE_LONG);
}

// Per input line of hex: what kelvwire decodes (name, port, id), then its
// encoding of what it decoded, or "refused".
const char* const SCRIPT = R"(
import json, sys
sys.path.insert(0, sys.argv[1])
import kelvwire
for line in sys.stdin:
    try:
        d = kelvwire.decode(bytes.fromhex(line.strip()))
        print(d['name'], d['port'], d['id'], kelvwire.encode(json.loads(json.dumps(d))).hex())
    except ValueError:
        print('refused')
)";

// Feeds the golden hex to a Python decoder and compares its whole output as one text, so the order
// of the lines matters as well as their content. A machine without python3 skips the test.
TEST(KelvWire, IndependentReaderAgreesWithEveryGoldenDatagram) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 missing";
    const auto table = goldens();
    std::string input;
    for (const Golden& golden : table) input += golden.hex + "\n";
    input += "072eacf13412cdab0100000000000000\n";  // DATA without payload
    const auto result =
        zyrtest::runCommand({"python3", "-c", SCRIPT, std::string(ZYR_SOURCE_DIR) + "/testsupport/kelvwire"}, input);
    // The script catches only ValueError, so any other Python exception ends it with a nonzero
    // status, and its error output becomes the failure message.
    ASSERT_EQ(result.status, 0) << result.err;
    std::string expected;
    // Port and id come back in decimal: 4660 is 0x1234 and 43981 is 0xABCD, the values head()
    // sets.
    for (const Golden& golden : table) expected += golden.name + " 4660 43981 " + golden.hex + "\n";
    expected += "refused\n";
    EXPECT_EQ(result.out, expected);
}

}  // namespace
