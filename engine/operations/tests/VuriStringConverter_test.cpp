#include "engine/operations/VuriStringConverter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/VuriException.h"
#include "engine/session/ZyrpString.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::driver::VuriException;
using _zyr::driver::VuriStringConverter;
using _zyr::proto::ZyrpString;

namespace vuri_string_converter_test {

constexpr uint16_t kUtf8 = 65001;
constexpr uint16_t kUtf16le = 1200;
constexpr uint16_t kUtf32le = 12000;
constexpr uint16_t kAscii = 1;

std::string bytesOf(const ZyrpString& s) {
    return std::string(reinterpret_cast<const char*>(s.getBytesPtr()), s.getLength());
}

std::string converted(const VuriStringConverter& c, const std::string& text) {
    const std::unique_ptr<ZyrpString> out(c.convert(text));
    return bytesOf(*out);
}

ZyrpString wire(const std::string& bytes) {
    return ZyrpString(static_cast<uint16_t>(bytes.size()), reinterpret_cast<const uint8_t*>(bytes.data()));
}

bool refusedAsAnotherReason(const std::function<void()>& f) {
    try {
        f();
    } catch (const VuriException& e) {
        return e.isThrownByAnotherReason();
    }
    return false;
}

// "Grüße/日本" in each encoding; the expected bytes are those Python's codecs
// give for the same text.
const std::string kText =
    "Gr\xC3\xBC\xC3\x9F"
    "e/\xE6\x97\xA5\xE6\x9C\xAC";

TEST(VuriStringConverter, ConvertsBothWaysThroughTheTransferEncoding) {
    struct Case {
        const char* host;
        uint16_t code;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"UTF-8", kUtf8, kText},
        {"utf8", kUtf8, kText},
        {"UTF-8", kUtf16le, std::string("G\0r\0\xFC\0\xDF\0e\0/\0\xE5\x65\x2C\x67", 16)},
        {"UTF-8", kUtf32le,
         std::string("G\0\0\0r\0\0\0\xFC\0\0\0\xDF\0\0\0e\0\0\0/\0\0\0\xE5\x65\0\0\x2C\x67\0\0", 32)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.host) + "/" + std::to_string(c.code));
        VuriStringConverter converter(c.host, c.code);
        EXPECT_EQ(converted(converter, kText), c.expected);
        EXPECT_EQ(converter.invert(wire(c.expected)), kText);
    }
    // The session's operation handlers reach it through the session's interface.
    VuriStringConverter utf16("UTF-8", kUtf16le);
    const _zyr::proto::ZyrpSessionStringConverter& session = utf16;
    const std::unique_ptr<ZyrpString> viaSession(session.convert("ab"));
    EXPECT_EQ(bytesOf(*viaSession), std::string("a\0b\0", 4));
    EXPECT_EQ(session.invert(*viaSession), "ab");
    // A host code page other than UTF-8.
    VuriStringConverter latin1("ISO-8859-1", kUtf8);
    EXPECT_EQ(converted(latin1, "Gr\xFC\xDF"), "Gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(latin1.invert(wire("Gr\xC3\xBC\xC3\x9F")), "Gr\xFC\xDF");
}

TEST(VuriStringConverter, NamesAndIdentity) {
    VuriStringConverter same("utf8", kUtf8);
    EXPECT_EQ(same.getHostEncoding(), "UTF8");
    EXPECT_EQ(same.getTransferEncoding(), "UTF8");
    EXPECT_TRUE(same._isIdentity());
    // Identity copies even bytes that are no UTF-8; invert stops at a zero.
    EXPECT_EQ(converted(same, "\xFF\xFE"), "\xFF\xFE");
    EXPECT_EQ(same.invert(wire(std::string("ab\0cd", 5))), "ab");
    EXPECT_FALSE(VuriStringConverter("UTF-8", kUtf8)._isIdentity());
    // The engine's host name of UTF-8 and the wire's name of it are one
    // encoding: a name that is no UTF-8 crosses unchanged both ways.
    const VuriStringConverter named("UTF-8", kUtf8);
    EXPECT_TRUE(named._isSameByteEncoding());
    EXPECT_EQ(converted(named, "bad\xFF"), "bad\xFF");
    EXPECT_EQ(named.invert(wire("bad\xFF")), "bad\xFF");
    EXPECT_TRUE(VuriStringConverter::_isWideEncoding("utf16"));
    EXPECT_FALSE(VuriStringConverter::_isWideEncoding("UTF8"));
    EXPECT_EQ(VuriStringConverter::_toSringFromBytes(reinterpret_cast<const uint8_t*>("x\0y"), 3), "x");
}

// A peer's name with a zero in it is kept whole, in every transfer
// encoding, so that the receiver refuses it rather than write "ab".
TEST(VuriStringConverter, InvertWholeKeepsAZero) {
    EXPECT_EQ(VuriStringConverter("UTF-8", kUtf8).invertWhole(wire(std::string("ab\0cd", 5))),
              std::string("ab\0cd", 5));
    EXPECT_EQ(VuriStringConverter("UTF-8", kUtf16le).invertWhole(wire(std::string("a\0\0\0b\0", 6))),
              std::string("a\0b", 3));
    EXPECT_EQ(VuriStringConverter("UTF-8", kUtf32le).invertWhole(wire(std::string("a\0\0\0\0\0\0\0", 8))),
              std::string("a\0", 2));
}

TEST(VuriStringConverter, RefusesWhatCannotBeConverted) {
    EXPECT_THROW(VuriStringConverter("UTF-8", 1201), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(VuriStringConverter("UTF-8", 12001), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(VuriStringConverter("UTF-8", 0), sefo::_rt::SefoIllegalArgumentException);

    VuriStringConverter ascii("UTF-8", kAscii);
    EXPECT_EQ(converted(ascii, "plain.txt"), "plain.txt");
    EXPECT_TRUE(refusedAsAnotherReason([&] { converted(ascii, kText); }));
    EXPECT_TRUE(refusedAsAnotherReason([&] { ascii.invert(wire("\xC3\xBC")); }));

    VuriStringConverter utf16("UTF-8", kUtf16le);
    EXPECT_TRUE(refusedAsAnotherReason([&] { converted(utf16, "\xC3"); }));                        // truncated sequence
    EXPECT_TRUE(refusedAsAnotherReason([&] { converted(utf16, "\xED\xA0\x80"); }));                // a surrogate
    EXPECT_TRUE(refusedAsAnotherReason([&] { utf16.invert(wire(std::string("\x00\xD8", 2))); }));  // a lone surrogate
    EXPECT_TRUE(refusedAsAnotherReason([&] { utf16.invert(wire("A")); }));                         // half a unit
    // 40,000 characters make 80,000 bytes: beyond what a protocol string holds.
    EXPECT_TRUE(refusedAsAnotherReason([&] { converted(utf16, std::string(40000, 'a')); }));

    VuriStringConverter wideHost("UTF-16", kUtf8);
    EXPECT_THROW(wideHost.convert("a"), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(wideHost.invert(wire("a")), sefo::_rt::SefoIllegalStateException);
}

}  // namespace vuri_string_converter_test
