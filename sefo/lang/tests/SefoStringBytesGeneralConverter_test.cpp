// Code-set conversion between bytes and wide strings, checked against
// Python's codecs.
#include "sefo/lang/SefoStringBytesGeneralConverter.h"

#include <boost/locale/encoding_errors.hpp>
#include <cstring>
#include <gtest/gtest.h>
#include <array>
#include <memory>
#include <sstream>
#include <vector>
#include <stdexcept>
#include <string>

#include "sefo/lang/SefoWideString_.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/RunCommand.h"

using sefo::lang::SefoBytes_;
using sefo::lang::SefoLocale;
using sefo::lang::SefoWideString_;
using sefo::lang::_sbconv::SefoStringBytesConverter;
using sefo::lang::_sbconv::SefoStringBytesGeneralConverter;

namespace {

SefoLocale codeSet(const std::string& name) {
    return SefoLocale("." + name);
}

SefoBytes_ bytesOf(const std::string& s) {
    return SefoBytes_(s.size(), reinterpret_cast<const uint8_t*>(s.data()));
}

std::string stringOf(const SefoBytes_& b) {
    return std::string(reinterpret_cast<const char*>(b.array()), b.length());
}

std::wstring toWide(const std::string& bytes, const std::string& cs) {
    return SefoStringBytesConverter::getInstance()->convert2wide(bytesOf(bytes), codeSet(cs));
}

std::string toBytes(const std::wstring& wide, const std::string& cs) {
    std::unique_ptr<SefoBytes_> b(SefoStringBytesConverter::getInstance()->convert2bytes(wide, codeSet(cs)));
    return stringOf(*b);
}

// Python's codecs, asked once per test for a batch of requests. Each
// request is (operation, codec, bytes): "enc" encodes UTF-8 text with the
// codec, "dec" decodes bytes with it into UTF-8. An answer is empty-optional
// (false) when the codec refuses the input.
struct PyAnswer {
    bool ok;
    std::string bytes;
};

std::vector<PyAnswer> askPython(const std::vector<std::array<std::string, 3>>& requests) {
    std::string input;
    for (const auto& r : requests) {
        input += r[0] + " " + r[1] + " " + zyrtest::toHex(r[2]) + "\n";
    }
    auto result = zyrtest::runCommand(
        {"python3", "-c",
         "import sys\n"
         "for line in sys.stdin:\n"
         "    op, codec, hx = (line.split() + [''])[:3]\n"
         "    data = bytes.fromhex(hx)\n"
         "    try:\n"
         "        out = data.decode('utf-8').encode(codec) if op == 'enc' else data.decode(codec).encode('utf-8')\n"
         "        print('ok', out.hex())\n"
         "    except (UnicodeError, LookupError):\n"
         "        print('err')\n"},
        input);
    std::vector<PyAnswer> answers;
    std::stringstream ss(result.out);
    std::string line;
    while (std::getline(ss, line)) {
        if (line.rfind("ok", 0) == 0) {
            answers.push_back({true, zyrtest::fromHex(line.size() > 3 ? line.substr(3) : "")});
        } else {
            answers.push_back({false, ""});
        }
    }
    EXPECT_EQ(requests.size(), answers.size()) << result.err;
    answers.resize(requests.size(), PyAnswer{false, ""});
    return answers;
}

std::wstring wideOfUtf8(const std::string& utf8) {
    return toWide(utf8, "UTF-8");
}

TEST(CodeSetConversion, AgreesWithPythonCodecs) {
    if (!zyrtest::haveProgram("python3")) {
        GTEST_SKIP() << "python3 missing";
    }
    const struct {
        const char* codeSet;
        const char* codec;
        const char* text;  // UTF-8
    } cases[] = {
        {"UTF-8", "utf-8",
         "Gr\xC3\xBC\xC3\x9F"
         "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"},
        {"utf8", "utf-8", "caf\xC3\xA9"},
        {"ISO-8859-1", "iso-8859-1", "caf\xC3\xA9 \xC3\x9F\xC3\xBF"},
        {"CP932", "cp932",
         "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4"
         "\xE3\x83\xAB.txt \xE2\x91\xA0\xEF\xBD\xB6"},
        {"SHIFT_JIS", "shift_jis", "\xE3\x81\x8B\xE3\x81\xAA \xE6\xBC\xA2\xE5\xAD\x97 abc"},
        {"EUC-JP", "euc-jp", "\xE6\xBC\xA2\xE5\xAD\x97\xE3\x81\x8B\xE3\x81\xAA \xEF\xBD\xB1"},
    };
    std::vector<std::array<std::string, 3>> requests;
    for (const auto& c : cases) {
        requests.push_back({"enc", c.codec, c.text});
    }
    const auto answers = askPython(requests);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        ASSERT_TRUE(answers[i].ok) << c.codec;
        const std::string& expected = answers[i].bytes;
        const std::wstring wide = wideOfUtf8(c.text);
        EXPECT_EQ(expected, toBytes(wide, c.codeSet)) << c.codeSet;
        EXPECT_EQ(wide, toWide(expected, c.codeSet)) << c.codeSet;
    }
}

TEST(CodeSetConversion, UnconvertibleInputIsReportedNotDropped) {
    if (!zyrtest::haveProgram("python3")) {
        GTEST_SKIP() << "python3 missing";
    }
    // Bytes that the code set cannot decode ("dec") and characters it cannot
    // represent ("enc", given as UTF-8). Python refuses each of them too; two
    // names that differ only in such bytes must not become one name.
    const struct {
        const char* op;
        const char* codeSet;
        const char* codec;
        std::string input;
    } cases[] = {
        {"dec", "UTF-8", "utf-8",
         std::string("a\xFF"
                     "b")},
        {"dec", "UTF-8", "utf-8", std::string("a\xC3")},
        {"dec", "CP932", "cp932", std::string("a\x81")},
        {"dec", "EUC-JP", "euc-jp", std::string("\xA4")},
        {"enc", "ISO-8859-1", "iso-8859-1", std::string("a\xE3\x81\x82")},
        {"enc", "SHIFT_JIS", "shift_jis", std::string("\xF0\x9F\x98\x80")},
        {"enc", "EUC-JP", "euc-jp", std::string("\xC3\xA9\xE2\x82\xAC")},
    };
    std::vector<std::array<std::string, 3>> requests;
    for (const auto& c : cases) {
        requests.push_back({c.op, c.codec, c.input});
    }
    const auto answers = askPython(requests);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_FALSE(answers[i].ok) << c.codec;
        if (std::string(c.op) == "dec") {
            EXPECT_THROW(toWide(c.input, c.codeSet), boost::locale::conv::conversion_error) << c.codeSet;
        } else {
            EXPECT_THROW(toBytes(wideOfUtf8(c.input), c.codeSet), boost::locale::conv::conversion_error) << c.codeSet;
        }
    }
}

TEST(CodeSetConversion, ZeroByteEndsGeneralInputButNotWideOutput) {
    const std::string bytes("ab\0cd", 5);
    EXPECT_EQ(L"ab", toWide(bytes, "ISO-8859-1"));
    EXPECT_EQ(std::string("a\0b", 3), toBytes(std::wstring(L"a\0b", 3), "ISO-8859-1"));
    EXPECT_EQ(L"", toWide("", "UTF-8"));
    EXPECT_EQ("", toBytes(L"", "UTF-8"));
}

TEST(CodeSetConversion, Utf16InHostOrder) {
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "fixtures are little-endian");
    const std::string ab("\x41\x00\x42\x00", 4);
    EXPECT_EQ(L"AB", toWide(ab, "UTF-16"));
    EXPECT_EQ(L"AB", toWide(ab, "utf16"));
    EXPECT_EQ(ab, toBytes(L"AB", "UTF-16"));
    // A code point above U+FFFF becomes a surrogate pair.
    const std::string pair = toBytes(std::wstring(1, static_cast<wchar_t>(0x1F600)), "UTF-16");
    EXPECT_EQ(std::string("\x3D\xD8\x00\xDE", 4), pair);
    EXPECT_EQ(std::wstring(1, static_cast<wchar_t>(0x1F600)), toWide(pair, "UTF-16"));
    // A dangling byte, a lone surrogate and a unit that is no code point are
    // reported.
    EXPECT_THROW(toWide(ab + "C", "UTF-16"), boost::locale::conv::conversion_error);
    EXPECT_THROW(toWide(std::string("\x3D\xD8\x41\x00", 4), "UTF-16"), boost::locale::conv::conversion_error);
    EXPECT_THROW(toBytes(std::wstring(1, static_cast<wchar_t>(0xD800)), "UTF-16"),
                 boost::locale::conv::conversion_error);
    EXPECT_THROW(toBytes(std::wstring(1, static_cast<wchar_t>(0x110000)), "UTF-16"),
                 boost::locale::conv::conversion_error);
}

TEST(CodeSetConversion, Utf32InHostOrder) {
    const std::wstring smile(1, static_cast<wchar_t>(0x1F600));
    const std::string bytes = toBytes(L"A" + smile, "UTF-32");
    EXPECT_EQ(std::string("\x41\0\0\0\x00\xF6\x01\x00", 8), bytes);
    EXPECT_EQ(L"A" + smile, toWide(bytes, "utf32"));
    // Any other name containing UTF takes the 32-bit way.
    EXPECT_EQ(L"A" + smile, toWide(bytes, "X-UTF-7"));
    EXPECT_THROW(toWide(std::string("\x00\xD8\0\0", 4), "UTF-32"), boost::locale::conv::conversion_error);
    EXPECT_THROW(toWide(std::string("\x41\0\0", 3), "UTF-32"), boost::locale::conv::conversion_error);
    EXPECT_THROW(toBytes(std::wstring(1, static_cast<wchar_t>(0xDFFF)), "UTF-32"),
                 boost::locale::conv::conversion_error);
}

TEST(CodeSetConversion, EmptyOrUnknownCodeSet) {
    auto* conv = SefoStringBytesConverter::getInstance();
    ASSERT_NE(nullptr, conv);
    EXPECT_EQ(conv, SefoStringBytesConverter::getInstance());
    const SefoLocale none("en_US");
    EXPECT_THROW(conv->convert2wide(bytesOf("a"), none), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(delete conv->convert2bytes(L"a", none), sefo::_rt::SefoIllegalArgumentException);
    try {
        conv->convert2wide(bytesOf("a"), none);
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        EXPECT_EQ("sefo::lang::_sbconv::SefoStringBytesGeneralConverter", e.getClazzName());
    }
    EXPECT_THROW(toWide("a", "NO-SUCH-CHARSET-Q"), std::runtime_error);
    EXPECT_THROW(toBytes(L"a", "NO-SUCH-CHARSET-Q"), std::runtime_error);
}

TEST(CodeSetConversion, IsWideCodePage) {
    for (const char* yes : {"UTF16", "UTF-16", "utf-32", "Utf32"}) {
        EXPECT_TRUE(SefoStringBytesGeneralConverter::isWideCodePage(yes)) << yes;
    }
    for (const char* no : {"UTF-16LE", "UTF-8", "UTF8", "", "UTF-32BE", "UCS-4"}) {
        EXPECT_FALSE(SefoStringBytesGeneralConverter::isWideCodePage(no)) << no;
    }
}

TEST(WideString, ConvertsThroughTheSharedConverter) {
    const SefoLocale utf8(".UTF-8");
    SefoWideString_ ws(bytesOf("\xC3\xA9t\xC3\xA9"), utf8);
    EXPECT_EQ(L"\u00e9t\u00e9", ws.getStandardString());
    ws.getStandardString() += L"!";
    std::unique_ptr<SefoBytes_> back(ws.createBytes(utf8));
    EXPECT_EQ("\xC3\xA9t\xC3\xA9!", stringOf(*back));
    SefoWideString_ copy(ws);
    ws.getStandardString().clear();
    EXPECT_EQ(L"\u00e9t\u00e9!", copy.getStandardString());
}

}  // namespace
