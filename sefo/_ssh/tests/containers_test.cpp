// The C helper containers: string buffers and their growth, sinks, sources,
// the byte queue and the counted tree.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "sefo/_ssh/binarysink.h"
#include "sefo/_ssh/bufchain.h"
#include "sefo/_ssh/memory.h"
#include "sefo/_ssh/strbuf.h"
#include "sefo/_ssh/tree234.h"

namespace {

// Exercises the C containers through their public functions, comparing contents, sizes and
// returned pointers after each step. Buffers are filled directly or through their sink, and
// sources read back from plain arrays without owning them. The queue is checked for its running
// size across adds and consumes, and the tree for order, counts and positions. The tests depend on
// the order of calls within them, since most steps start from the state the previous one left.
// Whatever a test creates it also releases, while tree elements stay owned by the test.
std::string contents(const ptty_strbuf* b) {
    return std::string(b->s, b->len);
}

TEST(Strbuf, GrowthFollowsTheRuleAndKeepsTheTerminator) {
    ptty_strbuf* b = strbuf_new();
    EXPECT_EQ(512u, strbuf_capacity(b));
    // 600 bytes and the terminator need 601, which is 89 more than 512. A sixteenth of 512 is 32,
    // so the minimum step of 256 wins and gives 768.
    std::memset(strbuf_append(b, 600), 'x', 600);
    EXPECT_EQ(768u, strbuf_capacity(b));  // 256 beats the shortfall and 512 / 16
    EXPECT_EQ(600u, b->len);
    EXPECT_EQ('\0', b->s[600]);
    // Shrinking must write a new terminator after the third byte, or reading the buffer as a C
    // string would run on into the old text.
    strbuf_shrink_to(b, 3);
    EXPECT_EQ("xxx", std::string(b->s));
    EXPECT_TRUE(strbuf_chomp(b, 'x'));
    // When the last character is a different one, nothing is removed and the length stays at 2.
    EXPECT_FALSE(strbuf_chomp(b, 'y'));
    EXPECT_EQ("xx", contents(b));
    strbuf_free(b);
}

TEST(Strbuf, NoMoveBufferNeverLeavesItsOldBlockBehind) {
    // A no-move buffer copies on growth, so its data pointer always changes;
    // the old block was wiped before it was freed.
    ptty_strbuf* b = strbuf_new_nm();
    BinarySink_put_data(b->binarysink_, "secret", 6);
    const char* before = b->s;
    strbuf_append(b, 4000);
    // The old pointer is only compared, never read, because its block has been freed by now.
    EXPECT_NE(before, b->s);
    EXPECT_EQ("secret", contents(b).substr(0, 6));
    strbuf_free(b);
}

TEST(Strbuf, SinkWritersProduceWireEncoding) {
    ptty_strbuf* b = strbuf_new();
    BinarySink* bs = b->binarysink_;
    BinarySink_put_byte(bs, 0xAB);
    BinarySink_put_bool(bs, true);
    BinarySink_put_uint16(bs, 0x0102);
    BinarySink_put_uint32(bs, 0x03040506);
    BinarySink_put_uint64(bs, 0x0708090A0B0C0D0Eull);
    BinarySink_put_stringz(bs, "hi");
    BinarySink_put_asciz(bs, "z");
    BinarySink_put_padding(bs, 20, 0xEE);
    // A pstring has a one-byte length, so 255 characters is the most it can carry. The call with
    // 256 returns false and, as the expected bytes show, writes nothing.
    EXPECT_TRUE(BinarySink_put_pstring(bs, "pq"));
    EXPECT_FALSE(BinarySink_put_pstring(bs, std::string(256, 'a').c_str()));
    ptty_strbuf* inner = strbuf_dup("in", 2);
    BinarySink_put_stringsb(bs, inner);  // frees inner
    BinarySink_put_fmt(bs, "%s-%d", "n", 42);
    // The literal contains zero bytes, so its length is given: 1 + 1 + 2 + 4 + 8 for the numbers,
    // 4 + 2 for the counted "hi" and 2 for "z" with its terminator make 24. All integers are
    // big-endian.
    std::string expected("\xAB\x01\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D\x0E\0\0\0\x02hiz\0", 24);
    expected += std::string(20, '\xEE') + "\x02pq" + std::string("\0\0\0\x02in", 6) + "n-42";
    EXPECT_EQ(expected, contents(b));

    // Formatted text longer than the first room of 512 bytes.
    const std::string longText(3000, 'L');
    BinarySink_put_fmt(bs, "[%s]", longText.c_str());
    EXPECT_EQ("[" + longText + "]", contents(b).substr(expected.size()));
    strbuf_free(b);

    // The text is allocated for the caller and is released with burnstr.
    char* text = dupprintf("%05d|%s", 7, longText.c_str());
    EXPECT_EQ("00007|" + longText, std::string(text));
    burnstr(text);
}

TEST(BinarySource, ReadsAndStaysFailedAfterShortData) {
    // The fields take 1, 2 and 4 + 3 bytes, so the read position after the string is 10 and "xyz"
    // is left over.
    const unsigned char data[] = {1, 0, 2, 0, 0, 0, 3, 'a', 'b', 'c', 'x', 'y', 'z'};
    BinarySource src;
    BinarySource_init(&src, data, sizeof data);
    EXPECT_TRUE(BinarySource_get_bool(&src));
    EXPECT_EQ(2u, BinarySource_get_uint16(&src));
    ptrlen s = BinarySource_get_string(&src);
    EXPECT_EQ("abc", std::string(static_cast<const char*>(s.ptr), s.len));
    EXPECT_EQ(0u, BinarySource_get_uint32(&src));  // three bytes left
    EXPECT_EQ(BSE_OUT_OF_DATA, src.err);
    // The error is sticky. A reader can thus make a whole series of reads and look at err once at
    // the end, with zero or empty values returned in between.
    EXPECT_EQ(0, BinarySource_get_byte(&src));  // even one byte now fails
    EXPECT_EQ(0u, BinarySource_get_data(&src, 1).len);
    // Going back to a valid position clears the error; a position beyond the 13 bytes sets it
    // again.
    BinarySource_REWIND_TO__(&src, 10);
    EXPECT_EQ(BSE_NO_ERROR, src.err);
    EXPECT_EQ('x', BinarySource_get_byte(&src));
    BinarySource_REWIND_TO__(&src, 100);
    EXPECT_EQ(BSE_OUT_OF_DATA, src.err);

    // The length field claims 9 bytes but only one follows, so the result is empty and does not
    // reach past the array.
    const unsigned char bad[] = {0, 0, 0, 9, 'a'};
    BinarySource_init(&src, bad, sizeof bad);
    EXPECT_EQ(0u, BinarySource_get_string(&src).len);
    EXPECT_EQ(BSE_OUT_OF_DATA, src.err);
}

TEST(BinarySource, TextReaders) {
    const char text[] = "line one\r\nline two\n  word\0tail";
    BinarySource src;
    BinarySource_init(&src, text, sizeof text - 1);
    // Both "\r\n" and "\n" end a line, and neither is part of the result.
    ptrlen l1 = BinarySource_get_chomped_line(&src);
    EXPECT_EQ("line one", std::string(static_cast<const char*>(l1.ptr), l1.len));
    ptrlen l2 = BinarySource_get_chomped_line(&src);
    EXPECT_EQ("line two", std::string(static_cast<const char*>(l2.ptr), l2.len));
    ptrlen spaces = BinarySource_get_chars(&src, " ");
    EXPECT_EQ(2u, spaces.len);
    // The set passed here is a C string without characters, so nothing stops the run, not even the
    // zero byte after "word". Reaching the end of the data counts as an error.
    ptrlen word = BinarySource_get_nonchars(&src, std::string(1, '\0').c_str());
    EXPECT_EQ(BSE_OUT_OF_DATA, src.err);  // the run reached the end
    (void)word;
    // "word" starts at offset 21, and the 9 bytes from there are "word", a zero byte and "tail".
    // The array's own terminator is left out so that "tail" is unterminated within the range.
    BinarySource_init(&src, text + 21, sizeof text - 22);
    EXPECT_STREQ("word", BinarySource_get_asciz(&src));
    EXPECT_EQ(BSE_NO_ERROR, src.err);
    BinarySource_get_asciz(&src);  // "tail" has no zero byte inside the range
    EXPECT_EQ(BSE_OUT_OF_DATA, src.err);
}

TEST(Bufchain, AddFetchConsumeAcrossBlocks) {
    bufchain ch;
    bufchain_init(&ch);
    int calls = 0;
    // The callback counts its calls through the context pointer, so two adds must give 2.
    bufchain_set_callback_inner(
        &ch, [](void* ctx) { ++*static_cast<int*>(ctx); }, &calls);
    std::string data;
    for (int i = 0; i < 1500; ++i) data.push_back(static_cast<char>(i));
    bufchain_add(&ch, data.data(), 100);
    bufchain_add(&ch, data.data() + 100, 1400);
    EXPECT_EQ(2, calls);
    EXPECT_EQ(1500u, bufchain_size(&ch));
    std::string got(1500, '\0');
    EXPECT_FALSE(bufchain_try_fetch(&ch, got.data(), 1501));
    // Fetching copies without removing, which is why the consume below still finds all 1500 bytes.
    bufchain_fetch(&ch, got.data(), 1500);
    EXPECT_EQ(data, got);
    bufchain_consume(&ch, 1000);
    // The prefix is only the first contiguous piece, and its length depends on how the data fell
    // into blocks. The comparison therefore covers just that many bytes.
    EXPECT_EQ(data.substr(1000, bufchain_prefix(&ch).len),
              std::string(static_cast<const char*>(bufchain_prefix(&ch).ptr), bufchain_prefix(&ch).len));
    char small[100];
    // 1500 - 1000 - 100 leaves 400.
    EXPECT_EQ(100u, bufchain_fetch_consume_up_to(&ch, small, 100));
    EXPECT_EQ(400u, bufchain_size(&ch));
    bufchain_clear(&ch);

    bufchain q;
    bufchain_init(&q);
    bufchain_set_callback_inner(
        &q, [](void*) {}, &calls);
    bufchain_add(&q, "forty bytes of data, give or take a few.", 40);
    char buf[100];
    // When less is stored than asked for, the call takes what there is and returns that amount.
    EXPECT_EQ(40u, bufchain_fetch_consume_up_to(&q, buf, 100));
    EXPECT_EQ(0u, bufchain_size(&q));
    bufchain_clear(&q);
}

// Compares instead of subtracting, because a difference of two ints can overflow and give the
// wrong sign.
int cmpInts(void* a, void* b) {
    const int x = *static_cast<int*>(a);
    const int y = *static_cast<int*>(b);
    return x < y ? -1 : (x > y ? 1 : 0);
}

TEST(Tree234, SortedSetWithCountsAndRelations) {
    // The tree stores pointers into this vector, so it gets its full size now and must not grow
    // while the tree is in use.
    std::vector<int> values(200);
    tree234* t = newtree234(cmpInts);
    for (int i = 0; i < 200; ++i) {
        // 37 and 200 have no common factor, so i * 37 % 200 hits each value from 0 to 199 once.
        // For example, i = 6 gives 222 % 200 = 22 and stores 44.
        values[i] = (i * 37) % 200 * 2;  // the even numbers 0..398, shuffled
        EXPECT_EQ(&values[i], add234(t, &values[i]));
    }
    int dup = 10;
    EXPECT_NE(&dup, add234(t, &dup));  // the existing element comes back
    EXPECT_EQ(200, count234(t));
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(2 * i, *static_cast<int*>(index234(t, i)));
    }
    int key = 51;
    int pos = -1;
    EXPECT_EQ(50, *static_cast<int*>(findrel234(t, &key, nullptr, REL234_LT)));
    // The key 51 is absent, so the next larger element is found: 52, at index 52 / 2 = 26.
    EXPECT_EQ(52, *static_cast<int*>(findrelpos234(t, &key, nullptr, REL234_GE, &pos)));
    EXPECT_EQ(26, pos);
    key = 52;
    EXPECT_EQ(52, *static_cast<int*>(findrel234(t, &key, nullptr, REL234_LE)));
    EXPECT_EQ(54, *static_cast<int*>(findrel234(t, &key, nullptr, REL234_GT)));
    EXPECT_EQ(nullptr, findrel234(t, &values[0], nullptr, REL234_EQ) == nullptr ? &key : nullptr);
    // Without a key, "less than" starts from above everything and finds the largest element, and
    // "greater than" finds the smallest.
    EXPECT_EQ(398, *static_cast<int*>(findrel234(t, nullptr, nullptr, REL234_LT)));
    EXPECT_EQ(0, *static_cast<int*>(findrel234(t, nullptr, nullptr, REL234_GT)));
    key = 53;
    EXPECT_EQ(nullptr, find234(t, &key, nullptr));

    key = 100;
    EXPECT_EQ(100, *static_cast<int*>(del234(t, &key)));
    EXPECT_EQ(199, count234(t));
    // 100 was at index 50; once it is gone, everything behind it moves down by one and 102 takes
    // that place.
    EXPECT_EQ(102, *static_cast<int*>(index234(t, 50)));
    EXPECT_EQ(0, *static_cast<int*>(delpos234(t, 0)));
    EXPECT_EQ(198, count234(t));

    // The caller-driven search finds 200 by halving.
    search234_state st;
    search234_start(&st, t);
    // A step of 1 goes on among the larger elements and -1 among the smaller. The element becomes
    // null when nothing is left, which ends the loop for a missing value. With 0 and 100 deleted,
    // 200 is now at index 98.
    while (st.element != nullptr && *static_cast<int*>(st.element) != 200) {
        search234_step(&st, *static_cast<int*>(st.element) < 200 ? 1 : -1);
    }
    ASSERT_NE(nullptr, st.element);
    EXPECT_EQ(200, *static_cast<int*>(index234(t, st.index)));
    freetree234(t);
}

TEST(Tree234, UnsortedListByIndex) {
    int a = 1, b = 2, c = 3;
    tree234* t = newtree234(nullptr);
    // A tree without a comparison function has no order to insert by, so add234 refuses and only
    // insertion by position works.
    EXPECT_EQ(nullptr, add234(t, &a));
    EXPECT_EQ(&a, addpos234(t, &a, 0));
    EXPECT_EQ(&c, addpos234(t, &c, 1));
    // Inserting at index 1 pushes c from 1 to 2. Position 5 in a list of three is refused.
    EXPECT_EQ(&b, addpos234(t, &b, 1));
    EXPECT_EQ(nullptr, addpos234(t, &b, 5));
    EXPECT_EQ(&a, index234(t, 0));
    EXPECT_EQ(&b, index234(t, 1));
    EXPECT_EQ(&c, index234(t, 2));
    // A search by value needs a comparison function passed in, and it is valid only because the
    // elements happen to stand in that function's order.
    EXPECT_EQ(&b, find234(t, &b, cmpInts));
    EXPECT_EQ(&b, delpos234(t, 1));
    EXPECT_EQ(2, count234(t));
    freetree234(t);
}

TEST(SshMemory, HelpersBehave) {
    size_t cap = 0;
    // Ten ints would need 40 bytes, but growth has a minimum step of 256 bytes, which is 64 ints
    // of 4 bytes.
    int* arr = static_cast<int*>(safegrowarray(nullptr, &cap, sizeof(int), 0, 10, false));
    EXPECT_GE(cap, 64u);  // 256 bytes' worth at least
    safefree(arr);
    unsigned char x[3] = {1, 2, 3}, y[3] = {3, 2, 1}, out[3];
    memxor(out, x, y, 3);
    EXPECT_EQ(2, out[0]);
    EXPECT_EQ(0, out[1]);
    smemclr(x, 3);
    EXPECT_EQ(0, x[0] | x[1] | x[2]);
    // A null pointer is accepted even with a non-zero length.
    smemclr(nullptr, 5);
    const unsigned long t = getticks();
    EXPECT_GT(t, 1600000000000ul);
    // The product of count and size does not fit in size_t. The process must end here, as a
    // wrapped product would give a block of the wrong size. The empty pattern accepts any message.
    EXPECT_DEATH(safemalloc(SIZE_MAX / 2, 4, 0), "");
}

}  // namespace
