/*
 * Checks how elements are put on the stream and taken off it: the exact bytes written, values read
 * back, malformed input refused, and calls that meet signals or a second writer. Most tests use
 * IpcPair, where written() shows what the filter sent, loop() hands those bytes back to the same
 * filter as input, and feed() supplies input by hand. The two threaded tests use SocketIpcPair,
 * since they need a read that blocks or a far end to write from. Each table row gets a fresh pair,
 * so bytes or open groups left by one cannot reach the next.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <thread>

#include "zyrtpipc/element.h"
#include "zyrtpipc/errors.h"
#include "zyrtpipc/tests/IpcPair.h"

using zyrtpipctest::hex;
using zyrtpipctest::IpcPair;

namespace {

struct Golden {
    const char* name;
    std::function<int(ZYRTPIPC_FILTER*)> write;
    // Hex text that hex() turns into bytes before the comparison.
    const char* bytes;
};

// The bytes on the socket for each kind of element.
TEST(IpcElement, WritesTheGoldenBytes) {
    // A fixed type has its tag and 80 before the value, its tag and 90 after, and the value low
    // byte first: 0x1234 gives E2 80, 34 12, E2 90. Texts and byte runs also carry a 16-bit length
    // in header and footer, and a text counts its terminator, so "abc" has length 04 00. A null
    // pointer turns the marks into 81 and 91 with length 0, which keeps it apart from the empty
    // text, whose length is 1.
    const Golden cases[] = {
        {"uint16", [](ZYRTPIPC_FILTER* f) { return ZYRTPIPC_send_uint16(f, 0x1234, 0); }, "E2 80 34 12 E2 90"},
        {"uint32", [](ZYRTPIPC_FILTER* f) { return ZYRTPIPC_send_uint32(f, 0x01030000, 0); },
         "E3 80 00 00 03 01 E3 90"},
        {"bool", [](ZYRTPIPC_FILTER* f) { return ZYRTPIPC_send_bool(f, 1, 0); }, "E0 80 01 E0 90"},
        {"text", [](ZYRTPIPC_FILTER* f) { return ZYRTPIPC_send_NTS(f, "abc", 0); },
         "FE 80 04 00 61 62 63 00 FE 90 04 00"},
        {"null text", [](ZYRTPIPC_FILTER* f) { return ZYRTPIPC_send_NTS(f, nullptr, 0); }, "FE 81 00 00 FE 91 00 00"},
        {"empty text", [](ZYRTPIPC_FILTER* f) { return ZYRTPIPC_send_NTS(f, "", 0); }, "FE 80 01 00 00 FE 90 01 00"},
        {"bytes",
         [](ZYRTPIPC_FILTER* f) {
             const uint8_t two[] = {1, 2};
             return ZYRTPIPC_send_bytes(f, two, 2, 0);
         },
         "FD 80 02 00 01 02 FD 90 02 00"},
        {"null structure", [](ZYRTPIPC_FILTER* f) { return ZYRTPIPC_send_CStruct(f, nullptr, 0); },
         "FF 81 00 00 FF 91 00 00"},
        {"sequence",
         [](ZYRTPIPC_FILTER* f) {
             // Joining with | instead of || runs each call whatever the others return, and gives 0
             // only if all of them returned 0. The header carries the 2 it was handed although one
             // element follows, and the footer's length field is 0.
             return ZYRTPIPC_send_header_SEQ(f, 0, 2) | ZYRTPIPC_send_uint8(f, 7, 0) | ZYRTPIPC_send_footer_SEQ(f);
         },
         "F1 80 02 00 E1 80 07 E1 90 F1 90 00 00"},
        {"request frame",
         [](ZYRTPIPC_FILTER* f) {
             // A group has no length field: type 1 opens as 01 40 and closes as 01 50. The footer
             // call is given no type and uses that of the group still open.
             return ZYRTPIPC_send_header_constructed(f, 1) | ZYRTPIPC_send_footer_constructed(f);
         },
         "01 40 01 50"},
        {"uint64", [](ZYRTPIPC_FILTER* f) { return ZYRTPIPC_send_uint64(f, 0x0102030405060708ull, 0); },
         "E4 80 08 07 06 05 04 03 02 01 E4 90"},
        {"double", [](ZYRTPIPC_FILTER* f) { return ZYRTPIPC_send_double(f, 1.0, 0); },
         "E6 80 00 00 00 00 00 00 F0 3F E6 90"},
        {"begin", [](ZYRTPIPC_FILTER* f) { return ZYRTPIPC_send_begin(f); }, "05 00 00 08"},
    };
    for (const Golden& c : cases) {
        SCOPED_TRACE(c.name);
        IpcPair pair;
        // A failed write ends the whole test, while a mere difference in the bytes lets the
        // remaining rows run.
        ASSERT_EQ(c.write(pair.filter), 0);
        EXPECT_EQ(pair.written(), hex(c.bytes));
    }
}

// Everything is written first and then read in the same order, because a read that meets another
// type's tag fails. The multi-byte integers consist of unequal bytes, so a swap on one side would
// show, and 2.5 and -0.125 are exact in binary, so plain equality holds.
TEST(IpcElement, ReadsEveryFixedTypeBack) {
    IpcPair pair;
    ASSERT_EQ(ZYRTPIPC_send_bool(pair.filter, 3, 0), 0);
    ASSERT_EQ(ZYRTPIPC_send_uint8(pair.filter, 0xFE, 0), 0);
    ASSERT_EQ(ZYRTPIPC_send_uint16(pair.filter, 0xBEEF, 0), 0);
    ASSERT_EQ(ZYRTPIPC_send_uint32(pair.filter, 0xDEADBEEF, 0), 0);
    ASSERT_EQ(ZYRTPIPC_send_uint64(pair.filter, 0x1122334455667788ull, 0), 0);
    ASSERT_EQ(ZYRTPIPC_send_float(pair.filter, 2.5f, 0), 0);
    ASSERT_EQ(ZYRTPIPC_send_double(pair.filter, -0.125, 0), 0);
    pair.loop();
    uint8_t b = 0, u8 = 0;
    uint16_t u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    float f = 0;
    double d = 0;
    ASSERT_EQ(ZYRTPIPC_recv_bool(pair.filter, 0, &b), 0);
    ASSERT_EQ(ZYRTPIPC_recv_uint8(pair.filter, 0, &u8), 0);
    ASSERT_EQ(ZYRTPIPC_recv_uint16(pair.filter, 0, &u16), 0);
    ASSERT_EQ(ZYRTPIPC_recv_uint32(pair.filter, 0, &u32), 0);
    ASSERT_EQ(ZYRTPIPC_recv_uint64(pair.filter, 0, &u64), 0);
    ASSERT_EQ(ZYRTPIPC_recv_float(pair.filter, 0, &f), 0);
    ASSERT_EQ(ZYRTPIPC_recv_double(pair.filter, 0, &d), 0);
    EXPECT_EQ(b, 3);  // the byte as given, not 1
    EXPECT_EQ(u8, 0xFE);
    EXPECT_EQ(u16, 0xBEEF);
    EXPECT_EQ(u32, 0xDEADBEEFu);
    EXPECT_EQ(u64, 0x1122334455667788ull);
    EXPECT_EQ(f, 2.5f);
    EXPECT_EQ(d, -0.125);
}

// The length argument is capacity on the way in and size on the way out. With no buffer and
// capacity 0 the first call fails but reports 11, the ten digits and the terminator; the second
// call, with 11 as capacity, delivers the text and reports 10, without the terminator.
TEST(IpcElement, ReadsATextInTwoSteps) {
    IpcPair pair;
    ASSERT_EQ(ZYRTPIPC_send_NTS(pair.filter, "0123456789", 0), 0);
    ASSERT_EQ(ZYRTPIPC_send_NTS(pair.filter, nullptr, 0), 0);
    ASSERT_EQ(ZYRTPIPC_send_uint8(pair.filter, 9, 0), 0);
    pair.loop();
    // Starts at a value that is neither 0 nor 1, so the 0 checked below must come from the calls.
    uint8_t absent = 9;
    uint16_t length = 0;
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_recv_NTS(pair.filter, nullptr, 0, &absent, &length), -1);
    EXPECT_EQ(errno, ZYRTPIPC_ERROR_INSUFFICIENT_BUFFER);
    ASSERT_EQ(length, 11);
    char text[11];
    ASSERT_EQ(ZYRTPIPC_recv_NTS(pair.filter, text, 0, &absent, &length), 0);
    EXPECT_STREQ(text, "0123456789");
    EXPECT_EQ(length, 10);
    EXPECT_EQ(absent, 0);
    char empty[4] = "xyz";
    // The previous read left 10 here, which would overstate this 4-byte buffer.
    length = sizeof(empty);
    ASSERT_EQ(ZYRTPIPC_recv_NTS(pair.filter, empty, 0, &absent, &length), 0);
    EXPECT_EQ(absent, 1);
    EXPECT_EQ(length, 0);
    EXPECT_STREQ(empty, "");
    // Reading the following element proves that the null text was consumed up to the end of its
    // footer.
    uint8_t next = 0;
    ASSERT_EQ(ZYRTPIPC_recv_uint8(pair.filter, 0, &next), 0);
    EXPECT_EQ(next, 9);
}

// The second call reads the length the header gave, whatever the caller
// passes: a smaller capacity is refused again, a larger one reads no more.
TEST(IpcElement, SecondReadKeepsTheHeadersLength) {
    IpcPair pair;
    ASSERT_EQ(ZYRTPIPC_send_NTS(pair.filter, "abcdefgh", 0), 0);
    ASSERT_EQ(ZYRTPIPC_send_uint8(pair.filter, 5, 0), 0);
    pair.loop();
    uint8_t absent = 0;
    uint16_t length = 0;
    ASSERT_EQ(ZYRTPIPC_recv_NTS(pair.filter, nullptr, 0, &absent, &length), -1);
    // Eight letters and the terminator.
    ASSERT_EQ(length, 9);
    char small[4];
    length = 4;
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_recv_NTS(pair.filter, small, 0, &absent, &length), -1);
    EXPECT_EQ(errno, ZYRTPIPC_ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(length, 9);
    char large[64];
    length = sizeof(large);
    ASSERT_EQ(ZYRTPIPC_recv_NTS(pair.filter, large, 0, &absent, &length), 0);
    EXPECT_STREQ(large, "abcdefgh");
    // Only 18 bytes follow the text's header: 9 of text, 4 of footer and 5 for this element. A
    // read that went by the capacity of 64 would have swallowed this one too.
    uint8_t next = 0;
    ASSERT_EQ(ZYRTPIPC_recv_uint8(pair.filter, 0, &next), 0);
    EXPECT_EQ(next, 5);
}

struct Malformed {
    const char* name;
    const char* bytes;
    std::function<int(ZYRTPIPC_FILTER*)> read;
    // The expected errno, which is either one of the library's own codes or a system one such as
    // ECONNRESET.
    int error;
};

// The 64 bytes exceed every length claimed in the table (at most 0x10), so a refusal cannot come
// from a buffer that is too small.
int readText(ZYRTPIPC_FILTER* filter) {
    char buffer[64];
    uint8_t absent = 0;
    uint16_t length = sizeof(buffer);
    return ZYRTPIPC_recv_NTS(filter, buffer, 0, &absent, &length);
}

int readBytes(ZYRTPIPC_FILTER* filter) {
    uint8_t buffer[64];
    uint8_t absent = 0;
    uint16_t length = sizeof(buffer);
    return ZYRTPIPC_recv_bytes(filter, buffer, 0, &absent, &length);
}

// Turns a failed read that still stored something into -2, which the table's check for -1 rejects.
// The marker 0x5555 differs from the 0x1234 in the rows, so a stray store is noticed.
int readUint16(ZYRTPIPC_FILTER* filter) {
    uint16_t value = 0x5555;
    const int result = ZYRTPIPC_recv_uint16(filter, 0, &value);
    return result == 0 || value == 0x5555 ? result : -2;  // the variable stays as it was
}

// Each malformed input fails with a clear error and nothing beyond it.
TEST(IpcElement, RefusesMalformedElements) {
    // A stream that ends early gives two different errors: inside a fixed value it is
    // ZYRTPIPC_ERROR_INVALID_DATA, but before a header or inside a text's body it is ECONNRESET.
    // In the text row the header promises 0x10 bytes and one arrives.
    const Malformed cases[] = {
        {"footer without its mark", "E2 80 34 12 E2 80", readUint16, ZYRTPIPC_ERROR_INVALID_DATA},
        {"footer of another type", "E2 80 34 12 E3 90", readUint16, ZYRTPIPC_ERROR_INVALID_DATA},
        {"another type", "E3 80 00 00 03 01 E3 90", readUint16, ZYRTPIPC_ERROR_INVALID_DATA},
        {"header with the footer mark", "E2 90 34 12 E2 90", readUint16, ZYRTPIPC_ERROR_INVALID_DATA},
        {"footer longer than its header", "FE 80 04 00 61 62 63 00 FE 90 05 00", readText, ZYRTPIPC_ERROR_INVALID_DATA},
        {"footer shorter than its header", "FD 80 02 00 01 02 FD 90 01 00", readBytes, ZYRTPIPC_ERROR_INVALID_DATA},
        {"text without its terminator", "FE 80 03 00 61 62 63 FE 90 03 00", readText, ZYRTPIPC_ERROR_INVALID_DATA},
        {"end of stream inside a value", "E2 80 34", readUint16, ZYRTPIPC_ERROR_INVALID_DATA},
        {"end of stream inside a text", "FE 80 10 00 61", readText, ECONNRESET},
        {"end of stream before a header", "", readUint16, ECONNRESET},
        {"absent sequence", "F1 81 02 00", [](ZYRTPIPC_FILTER* f) { return ZYRTPIPC_recv_header_SEQ(f, 0, nullptr); },
         ZYRTPIPC_ERROR_INVALID_DATA},
        {"constructed header with a length", "FE 40 00 00",
         [](ZYRTPIPC_FILTER* f) {
             uint8_t type = 0;
             return ZYRTPIPC_recv_header_constructed(f, &type);
         },
         ZYRTPIPC_ERROR_INVALID_DATA},
        {"primitive where a group opens", "01 80",
         [](ZYRTPIPC_FILTER* f) {
             uint8_t type = 0;
             return ZYRTPIPC_recv_header_constructed(f, &type);
         },
         ZYRTPIPC_ERROR_INVALID_DATA},
        {"group closed by another type", "01 40 02 50",
         [](ZYRTPIPC_FILTER* f) {
             uint8_t type = 0;
             // Returning 0 here makes the row fail if the opening itself is refused; passing on
             // its -1 could be taken for the expected refusal of the footer.
             if (ZYRTPIPC_recv_header_constructed(f, &type) != 0) return 0;
             return ZYRTPIPC_recv_footer_constructed(f);
         },
         ENOENT},
        {"group closed that was never opened", "01 50", ZYRTPIPC_recv_footer_constructed, ENOENT},
        {"begin marker ending in 09", "05 00 00 09", ZYRTPIPC_recv_begin, ZYRTPIPC_ERROR_INVALID_DATA},
    };
    for (const Malformed& c : cases) {
        SCOPED_TRACE(c.name);
        IpcPair pair;
        pair.feed(hex(c.bytes));
        // Cleared so that a code left by an earlier row cannot satisfy the check.
        errno = 0;
        EXPECT_EQ(c.read(pair.filter), -1);
        EXPECT_EQ(errno, c.error);
    }
}

TEST(IpcElement, AcceptsTheBeginMarkerEndingIn0A) {
    IpcPair pair;
    // The two middle bytes are 77 66 instead of zeros and are accepted as well; the second marker
    // is for the recv_end call.
    pair.feed(hex("05 77 66 0A 05 00 00 08"));
    EXPECT_EQ(ZYRTPIPC_recv_begin(pair.filter), 0);
    EXPECT_EQ(ZYRTPIPC_recv_end(pair.filter), 0);
}

TEST(IpcElement, RefusesWhatTheLengthFieldCannotCarry) {
    IpcPair pair;
    std::string longText(ZYRTPIPC_NTS_MAX_LENGTH + 1, 'x');
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_send_NTS(pair.filter, longText.c_str(), 0), -1);
    EXPECT_EQ(errno, ZYRTPIPC_ERROR_INVALID_DATA);
    // One more than 0xFFFF, the largest value a 16-bit length can hold.
    std::vector<uint8_t> big(0x10000);
    EXPECT_EQ(ZYRTPIPC_send_bytes(pair.filter, big.data(), 0x10000, 0), -1);
    errno = 0;
    // Group types run from 0 to 31; 32 is the first one refused.
    EXPECT_EQ(ZYRTPIPC_send_header_constructed(pair.filter, 32), -1);
    EXPECT_EQ(errno, EINVAL);
    // A refused send must leave no partial element behind, or the peer would lose its place in the
    // stream.
    EXPECT_TRUE(pair.written().empty());
    longText.pop_back();
    ASSERT_EQ(ZYRTPIPC_send_NTS(pair.filter, longText.c_str(), 0), 0);
    // Header of 4, the characters, the terminator, footer of 4.
    EXPECT_EQ(pair.written().size(), 4 + longText.size() + 1 + 4);
}

TEST(IpcElement, NestsAtMost255Groups) {
    IpcPair pair;
    // The remainder keeps the type within 0 to 31 while the depth grows to 255.
    for (int i = 0; i < 255; ++i) ASSERT_EQ(ZYRTPIPC_send_header_constructed(pair.filter, i % 32), 0);
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_send_header_constructed(pair.filter, 1), -1);  // written, but not pushed
    EXPECT_EQ(errno, ENOENT);
    // All 255 closings succeed and the next finds nothing open, which shows that the refused group
    // left the stack unchanged.
    for (int i = 0; i < 255; ++i) ASSERT_EQ(ZYRTPIPC_send_footer_constructed(pair.filter), 0);
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_send_footer_constructed(pair.filter), -1);
    EXPECT_EQ(errno, ENOENT);
}

// Does nothing, but has to be installed: by default SIGUSR1 ends the process, and an ignored
// signal would not interrupt the read.
void noteSignal(int) {}

// A signal that interrupts a blocked read or write does not end the
// element: the call goes on where it was.
TEST(IpcElement, ResumesAfterASignal) {
    struct sigaction action {};
    action.sa_handler = noteSignal;  // no SA_RESTART: the read returns EINTR
    struct sigaction previous {};
    ASSERT_EQ(::sigaction(SIGUSR1, &action, &previous), 0);
    zyrtpipctest::SocketIpcPair pair;
    // Says that the thread has started, not that it already blocks in the read; hence the repeated
    // signals with pauses below.
    std::atomic<bool> reading{false};
    uint32_t value = 0;
    // Neither 0 nor -1, so an outcome that was never stored is noticed.
    int result = 1;
    std::thread reader([&] {
        reading = true;
        result = ZYRTPIPC_recv_uint32(pair.filter, 0, &value);
    });
    while (!reading) std::this_thread::yield();
    for (int i = 0; i < 20; ++i) {
        ::pthread_kill(reader.native_handle(), SIGUSR1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Half an element, header and two value bytes, so the next signal comes while the value is
    // incomplete. The rest completes 78 56 34 12, which is 0x12345678.
    pair.feed(hex("E3 80 78 56"));
    ::pthread_kill(reader.native_handle(), SIGUSR1);
    pair.feed(hex("34 12 E3 90"));
    // The join must come before result and value are read, as neither is atomic, and before the
    // old handler returns.
    reader.join();
    ::sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(value, 0x12345678u);
}

// The send lock keeps each element whole while two threads write.
TEST(IpcElement, KeepsElementsOfTwoWritersWhole) {
    zyrtpipctest::SocketIpcPair pair;
    constexpr int kEach = 2000;
    // Reads while the others write, so a full socket buffer cannot block them for good. Bytes of
    // two elements mixed together would break a tag or mark and fail a read.
    std::thread drain([&] {
        uint32_t value = 0;
        for (int i = 0; i < 2 * kEach; ++i) {
            ASSERT_EQ(ZYRTPIPC_recv_uint32(pair.filter, 0, &value), 0);
        }
    });
    // Both threads share this one filter, and with it the send lock under test.
    ZYRTPIPC_FILTER* writer = ZYRTPIPC_CreateFilter(0, pair.theirs, pair.theirs);
    auto write = [&](uint32_t base) {
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(ZYRTPIPC_send_uint32(writer, base + i, 0), 0);
    };
    std::thread one(write, 0x10000);
    std::thread two(write, 0x20000);
    one.join();
    two.join();
    drain.join();
    // Released only after the joins, since the threads use it until they end.
    ZYRTPIPC_ReleaseFilter(writer);
}

}  // namespace
