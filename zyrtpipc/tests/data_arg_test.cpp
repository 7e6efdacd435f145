#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "zyrtpipc/data/arg/arg.h"
#include "zyrtpipc/errors.h"
#include "zyrtpipc/tests/IpcPair.h"

using zyrtpipctest::hex;
using zyrtpipctest::IpcPair;

namespace {

TEST(IpcDataArg, WritesTheGoldenBytesOfAUint32Argument) {
    IpcPair pair;
    ZYRTPIPC_DataArgUint32 arg;
    ZYRTPIPC_DataArgUint32Construct(&arg);
    arg.head.term_id = 1;
    arg.head.operation_id = 2;
    arg.unset = 0;
    arg.value = 100;
    ASSERT_EQ(ZYRTPIPC_send_DataArgUint32(pair.filter, &arg), 0);
    EXPECT_EQ(pair.written(), hex("E2 80 01 00 E2 90, E2 80 02 00 E2 90, E3 80 00 00 04 01 E3 90, E0 80 00 E0 90, "
                                  "E3 80 64 00 00 00 E3 90"));
}

TEST(IpcDataArg, AFreshArgumentTravelsUnsetWithoutAValue) {
    IpcPair pair;
    ZYRTPIPC_DataArgNTS* text = ZYRTPIPC_CreateDataArgNTS();
    ZYRTPIPC_DataArgBytes* bytes = ZYRTPIPC_CreateDataArgBytes();
    ASSERT_EQ(ZYRTPIPC_send_DataArgNTS(pair.filter, text), 0);
    ASSERT_EQ(ZYRTPIPC_send_DataArgBytes(pair.filter, bytes), 0);
    EXPECT_EQ(pair.written(), hex("E2 80 00 00 E2 90 E2 80 00 00 E2 90 E3 80 00 00 12 01 E3 90 E0 80 01 E0 90 "
                                  "FE 81 00 00 FE 91 00 00 "
                                  "E2 80 00 00 E2 90 E2 80 00 00 E2 90 E3 80 00 00 11 01 E3 90 E0 80 01 E0 90 "
                                  "FD 81 00 00 FD 91 00 00"));
    ZYRTPIPC_ReleaseDataArgNTS(text);
    ZYRTPIPC_ReleaseDataArgBytes(bytes);
    ZYRTPIPC_ReleaseDataArgNTS(nullptr);
}

TEST(IpcDataArg, TextSetterAndGetterKeepTheirLimits) {
    ZYRTPIPC_DataArgNTS arg;
    ZYRTPIPC_DataArgNTSConstruct(&arg);
    const std::string longest(65534, 'a');
    ASSERT_EQ(ZYRTPIPC_DataArgNTSSetValue(&arg, longest.c_str()), 0);
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_DataArgNTSSetValue(&arg, (longest + "a").c_str()), -1);
    EXPECT_EQ(errno, ZYRTPIPC_ERROR_INVALID_DATA);
    EXPECT_EQ(std::strlen(arg.value), 65534u);  // the earlier text stays
    ASSERT_EQ(ZYRTPIPC_DataArgNTSSetValue(&arg, "abc"), 0);
    EXPECT_EQ(arg.unset, 0);
    char buffer[4];
    uint16_t length = 3;
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_DataArgNTSGetValue(&arg, buffer, &length), -1);
    EXPECT_EQ(errno, ZYRTPIPC_ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(length, 4);
    ASSERT_EQ(ZYRTPIPC_DataArgNTSGetValue(&arg, buffer, &length), 0);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(length, 3);
    ASSERT_EQ(ZYRTPIPC_DataArgNTSSetValue(&arg, nullptr), 0);
    EXPECT_EQ(arg.unset, 1);
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_DataArgNTSGetValue(&arg, buffer, &length), -1);
    EXPECT_EQ(errno, ENOENT);
    ZYRTPIPC_DataArgNTSDestruct(&arg);
}

TEST(IpcDataArg, AnAbsentTextArrivesAsTheEmptyText) {
    IpcPair pair;
    ZYRTPIPC_DataArgNTS sent;
    ZYRTPIPC_DataArgNTSConstruct(&sent);
    sent.unset = 0;  // set, but without a text
    ASSERT_EQ(ZYRTPIPC_send_DataArgNTS(pair.filter, &sent), 0);
    pair.loop();
    ZYRTPIPC_DataArgNTS got;
    ZYRTPIPC_DataArgNTSConstruct(&got);
    ASSERT_EQ(ZYRTPIPC_recv_DataArgNTS(pair.filter, &got, nullptr), 0);
    ASSERT_NE(got.value, nullptr);
    EXPECT_STREQ(got.value, "");
    uint8_t isNull = 1;
    ASSERT_EQ(ZYRTPIPC_DataArgNTSIsNullValue(&got, &isNull), 0);
    EXPECT_EQ(isNull, 0);  // the flag alone decides
    ZYRTPIPC_DataArgNTSDestruct(&got);
}

TEST(IpcDataArg, BytesIgnoreTheUnsetFlag) {
    ZYRTPIPC_DataArgBytes arg;
    ZYRTPIPC_DataArgBytesConstruct(&arg);
    const uint8_t data[] = {9, 8, 7};
    ASSERT_EQ(ZYRTPIPC_DataArgBytesSetValue(&arg, data, 3), 0);
    EXPECT_EQ(arg.unset, 1);
    uint8_t isNull = 1;
    ASSERT_EQ(ZYRTPIPC_DataArgBytesIsNullValue(&arg, &isNull), 0);
    EXPECT_EQ(isNull, 0);
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_DataArgBytesSetValue(&arg, data, 0x10000), -1);  // never cut to 16 bits
    EXPECT_EQ(errno, ZYRTPIPC_ERROR_INVALID_DATA);
    IpcPair pair;
    ASSERT_EQ(ZYRTPIPC_send_DataArgBytes(pair.filter, &arg), 0);
    pair.loop();
    ZYRTPIPC_DataArgBytes got;
    ZYRTPIPC_DataArgBytesConstruct(&got);
    ASSERT_EQ(ZYRTPIPC_recv_DataArgBytes(pair.filter, &got, nullptr), 0);
    ASSERT_EQ(got.length, 3);
    EXPECT_EQ(std::memcmp(got.data, data, 3), 0);
    ZYRTPIPC_DataArgBytesDestruct(&got);
    ZYRTPIPC_DataArgBytesDestruct(&arg);
}

TEST(IpcDataArg, FixedSequencesHold255Items) {
    ZYRTPIPC_DataArgSeqUint16 numbers;
    ZYRTPIPC_DataArgSeqNTS texts;
    ZYRTPIPC_DataArgSeqUint16Construct(&numbers);
    ZYRTPIPC_DataArgSeqNTSConstruct(&texts);
    for (int i = 0; i < 255; ++i) {
        ASSERT_EQ(ZYRTPIPC_DataArgSeqUint16AddValue(&numbers, static_cast<uint16_t>(i)), 0);
        ASSERT_EQ(ZYRTPIPC_DataArgSeqNTSAddValue(&texts, std::to_string(i).c_str()), 0);
    }
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_DataArgSeqUint16AddValue(&numbers, 1), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(ZYRTPIPC_DataArgSeqNTSAddValue(&texts, "x"), -1);
    EXPECT_EQ(numbers.count, 255);
    EXPECT_EQ(texts.count, 255);
    IpcPair pair;
    ASSERT_EQ(ZYRTPIPC_send_DataArgSeqUint16(pair.filter, &numbers), 0);
    ASSERT_EQ(ZYRTPIPC_send_DataArgSeqNTS(pair.filter, &texts), 0);
    pair.loop();
    ZYRTPIPC_DataArgSeqUint16 gotNumbers;
    ZYRTPIPC_DataArgSeqNTS gotTexts;
    ZYRTPIPC_DataArgSeqUint16Construct(&gotNumbers);
    ZYRTPIPC_DataArgSeqNTSConstruct(&gotTexts);
    ASSERT_EQ(ZYRTPIPC_recv_DataArgSeqUint16(pair.filter, &gotNumbers, nullptr), 0);
    ASSERT_EQ(ZYRTPIPC_recv_DataArgSeqNTS(pair.filter, &gotTexts, nullptr), 0);
    uint16_t value = 0;
    ASSERT_EQ(ZYRTPIPC_DataArgSeqUint16GetValue(&gotNumbers, 254, &value), 0);
    EXPECT_EQ(value, 254);
    char text[8];
    uint16_t length = sizeof(text);
    ASSERT_EQ(ZYRTPIPC_DataArgSeqNTSGetValue(&gotTexts, 200, text, &length), 0);
    EXPECT_STREQ(text, "200");
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_DataArgSeqUint16GetValue(&gotNumbers, 255, &value), -1);
    EXPECT_EQ(errno, EINVAL);
    ZYRTPIPC_DataArgSeqNTSDestruct(&texts);
    ZYRTPIPC_DataArgSeqNTSDestruct(&gotTexts);
}

TEST(IpcDataArg, NormalSequenceGrowsBy256AndTravelsWithItsCapacity) {
    ZYRTPIPC_DataArgNormalSeqNTS arg;
    ZYRTPIPC_DataArgNormalSeqNTSConstruct(&arg);
    EXPECT_EQ(arg.capacity, 0u);
    ASSERT_EQ(ZYRTPIPC_DataArgNormalSeqNTSAddValue(&arg, "a"), 0);
    EXPECT_EQ(arg.capacity, 256u);
    IpcPair pair;
    ASSERT_EQ(ZYRTPIPC_send_DataArgNormalSeqNTS(pair.filter, &arg), 0);
    EXPECT_EQ(pair.written(), hex("E2 80 00 00 E2 90 E2 80 00 00 E2 90 E3 80 00 12 22 01 E3 90 E0 80 01 E0 90 "
                                  "E3 80 01 00 00 00 E3 90 E3 80 00 01 00 00 E3 90 FE 80 02 00 61 00 FE 90 02 00"));
    for (int i = 1; i < 300; ++i) ASSERT_EQ(ZYRTPIPC_DataArgNormalSeqNTSAddValue(&arg, "b"), 0);
    EXPECT_EQ(arg.capacity, 512u);
    ASSERT_EQ(ZYRTPIPC_send_DataArgNormalSeqNTS(pair.filter, &arg), 0);
    pair.loop();
    ZYRTPIPC_DataArgNormalSeqNTS got;
    ZYRTPIPC_DataArgNormalSeqNTSConstruct(&got);
    ASSERT_EQ(ZYRTPIPC_recv_DataArgNormalSeqNTS(pair.filter, &got, nullptr), 0);
    EXPECT_EQ(got.count, 300u);
    EXPECT_EQ(got.capacity, 512u);
    char text[4];
    uint16_t length = sizeof(text);
    ASSERT_EQ(ZYRTPIPC_DataArgNormalSeqNTSGetValue(&got, 299, text, &length), 0);
    EXPECT_STREQ(text, "b");
    ZYRTPIPC_DataArgNormalSeqNTSDestruct(&got);
    ZYRTPIPC_DataArgNormalSeqNTSDestruct(&arg);
}

// A count and capacity from the wire are checked before anything is
// allocated: a capacity below the count or beyond the cap is refused.
TEST(IpcDataArg, RefusesANormalSequenceCapacityBeyondTheCap) {
    const char* head = "E2 80 00 00 E2 90 E2 80 00 00 E2 90 E3 80 00 12 22 01 E3 90 E0 80 01 E0 90 ";
    const std::string cases[] = {
        "E3 80 00 00 00 00 E3 90 E3 80 FF FF FF FF E3 90",  // capacity 2^32 - 1
        "E3 80 FF FF FF FF E3 90 E3 80 FF FF FF FF E3 90",  // count and capacity 2^32 - 1
        "E3 80 00 00 00 00 E3 90 E3 80 01 00 10 00 E3 90",  // one beyond the cap
        "E3 80 05 00 00 00 E3 90 E3 80 04 00 00 00 E3 90",  // capacity below the count
    };
    for (const std::string& c : cases) {
        SCOPED_TRACE(c);
        IpcPair pair;
        pair.feed(hex(std::string(head) + c));
        ZYRTPIPC_DataArgNormalSeqNTS got;
        ZYRTPIPC_DataArgNormalSeqNTSConstruct(&got);
        errno = 0;
        EXPECT_EQ(ZYRTPIPC_recv_DataArgNormalSeqNTS(pair.filter, &got, nullptr), -1);
        EXPECT_EQ(errno, ZYRTPIPC_ERROR_INVALID_DATA);
        EXPECT_EQ(got.values, nullptr);
        ZYRTPIPC_DataArgNormalSeqNTSDestruct(&got);
    }
}

// A sequence cut short keeps the items read so far for its destruct.
TEST(IpcDataArg, ASequenceCutShortReleasesWhatItRead) {
    IpcPair pair;
    pair.feed(
        hex("E2 80 00 00 E2 90 E2 80 00 00 E2 90 E3 80 00 12 22 01 E3 90 E0 80 00 E0 90 "
            "E3 80 03 00 00 00 E3 90 E3 80 00 01 00 00 E3 90 FE 80 02 00 61 00 FE 90 02 00 FE 80 09"));
    ZYRTPIPC_DataArgNormalSeqNTS got;
    ZYRTPIPC_DataArgNormalSeqNTSConstruct(&got);
    EXPECT_EQ(ZYRTPIPC_recv_DataArgNormalSeqNTS(pair.filter, &got, nullptr), -1);
    EXPECT_EQ(got.count, 1u);
    ZYRTPIPC_DataArgNormalSeqNTSDestruct(&got);
}

TEST(IpcDataArg, RefusesAHeadOfAnotherType) {
    IpcPair pair;
    ZYRTPIPC_DataArgUint16 sent;
    ZYRTPIPC_DataArgUint16Construct(&sent);
    ASSERT_EQ(ZYRTPIPC_send_DataArgUint16(pair.filter, &sent), 0);
    pair.loop();
    ZYRTPIPC_DataArgUint32 got;
    ZYRTPIPC_DataArgUint32Construct(&got);
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_recv_DataArgUint32(pair.filter, &got, nullptr), -1);
    EXPECT_EQ(errno, ZYRTPIPC_ERROR_INVALID_DATA);
}

TEST(IpcDataArg, TimeTravelsAsNineUint32AndOneUint64) {
    IpcPair pair;
    ZYRTPIPC_DataArgTm sent;
    ZYRTPIPC_DataArgTmConstruct(&sent);
    sent.unset = 0;
    sent.value = {59, 58, 23, 31, 11, 126, 6, 364, -1, -3600};
    ASSERT_EQ(ZYRTPIPC_send_DataArgTm(pair.filter, &sent), 0);
    const zyrtpipctest::Bytes wire = pair.written();
    ASSERT_EQ(wire.size(), 6u + 6 + 8 + 5 + 9 * 8 + 12);
    EXPECT_EQ(zyrtpipctest::Bytes(wire.end() - 12, wire.end()), hex("E4 80 F0 F1 FF FF FF FF FF FF E4 90"));
    pair.feed(wire);
    ZYRTPIPC_DataArgTm got;
    ZYRTPIPC_DataArgTmConstruct(&got);
    ASSERT_EQ(ZYRTPIPC_recv_DataArgTm(pair.filter, &got, nullptr), 0);
    const ZYRTPIPC_TM& t = got.value;
    EXPECT_EQ(std::vector<int64_t>({t.tm_sec, t.tm_min, t.tm_hour, t.tm_mday, t.tm_mon, t.tm_year, t.tm_wday, t.tm_yday,
                                    t.tm_isdst, t.tm_gmtoff}),
              std::vector<int64_t>({59, 58, 23, 31, 11, 126, 6, 364, -1, -3600}));
}

}  // namespace
