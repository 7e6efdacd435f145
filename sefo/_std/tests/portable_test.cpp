#include "sefo/_std/portable.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

std::string encode(const std::string& in, bool url) {
    size_t n = 0;
    EXPECT_EQ(Sefo_base64_encode(reinterpret_cast<const unsigned char*>(in.data()), in.size(), nullptr, &n, url), 1);
    std::string out(n, '\0');
    EXPECT_EQ(Sefo_base64_encode(reinterpret_cast<const unsigned char*>(in.data()), in.size(), out.data(), &n, url), 0);
    out.resize(n);
    return out;
}

// Decodes; answers the result code and the bytes.
std::pair<int, std::string> decode(const std::string& text, bool url) {
    std::string out(text.size() + 4, '\0');
    size_t n = out.size();
    const int rc = Sefo_base64_decode(text.data(), text.size(), reinterpret_cast<unsigned char*>(out.data()), &n, url);
    out.resize(rc == 0 ? n : 0);
    return {rc, out};
}

// Runs body in a forked child (for process-wide state such as the
// environment or standard input); fails when the child reports a failure.
void checkInChild(const std::function<void()>& body) {
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        body();
        std::fflush(nullptr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

TEST(ByteOrder, BigEndianOnTheWire) {
    const uint64_t v = __htonll(0x0102030405060708ULL);
    unsigned char bytes[8];
    std::memcpy(bytes, &v, 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(bytes[i], i + 1);
    }
    EXPECT_EQ(__ntohll(v), 0x0102030405060708ULL);
}

TEST(Base64, AgreesWithPythonInBothAlphabets) {
    if (!zyrtest::haveProgram("python3")) {
        GTEST_SKIP() << "python3 missing";
    }
    std::mt19937 gen(7);
    std::vector<std::string> inputs;
    for (size_t len = 0; len <= 40; ++len) {
        std::string s(len, '\0');
        for (auto& c : s) {
            c = static_cast<char>(gen());
        }
        inputs.push_back(s);
    }
    inputs.push_back(std::string("\xfb\xff\xbf\xfe", 4));  // exercises "+/" and "-_"
    std::string hexLines;
    for (const auto& s : inputs) {
        hexLines += zyrtest::toHex(s) + "\n";
    }
    const auto r = zyrtest::runCommand(
        {"python3", "-c",
         "import sys,base64\n"
         "for l in sys.stdin.read().split('\\n')[:-1]:\n"
         "  b=bytes.fromhex(l)\n"
         "  print(base64.b64encode(b).decode(), base64.urlsafe_b64encode(b).decode().rstrip('='))\n"},
        hexLines);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    for (const auto& s : inputs) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        const auto blank = line.find(' ');
        const std::string standard = line.substr(0, blank);
        const std::string url = line.substr(blank + 1);
        EXPECT_EQ(encode(s, false), standard);
        EXPECT_EQ(encode(s, true), url);
        EXPECT_EQ(decode(standard, false), std::make_pair(0, s));
        EXPECT_EQ(decode(url, true), std::make_pair(0, s));
    }
}

TEST(Base64, EncodeSizesAndRefusals) {
    const unsigned char in[] = {'a', 'b', 'c', 'd'};
    // {input length, URL-safe, required length}
    const struct {
        size_t len;
        int url;
        size_t required;
    } cases[] = {{0, 0, 0}, {1, 0, 4}, {2, 0, 4}, {3, 0, 4}, {4, 0, 8}, {1, 1, 2}, {2, 1, 3}, {3, 1, 4}, {4, 1, 6}};
    for (const auto& c : cases) {
        size_t n = 0;
        EXPECT_EQ(Sefo_base64_encode(in, c.len, nullptr, &n, c.url), c.len == 0 ? 1 : 1);
        EXPECT_EQ(n, c.required) << c.len << " " << c.url;
    }
    // A short buffer is never written past and gets the size needed.
    char out[8];
    std::memset(out, '#', sizeof out);
    size_t n = 3;
    EXPECT_EQ(Sefo_base64_encode(in, 3, out, &n, 0), 1);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(out[0], '#');
    // Missing length, missing input.
    EXPECT_EQ(Sefo_base64_encode(in, 3, out, nullptr, 0), -1);
    n = sizeof out;
    EXPECT_EQ(Sefo_base64_encode(nullptr, 3, out, &n, 0), -1);
    n = sizeof out;
    EXPECT_EQ(Sefo_base64_encode(in, 0, out, &n, 0), 0);
    EXPECT_EQ(n, 0u);
}

TEST(Base64, DecodeCases) {
    const struct {
        const char* text;
        int url;
        int rc;
        const char* bytes;
    } cases[] = {
        {"", 0, 0, ""},
        {"QUJD", 0, 0, "ABC"},
        {"QUJD", 1, 0, "ABC"},
        {"QUI=", 0, 0, "AB"},
        {"QQ==", 0, 0, "A"},
        {"QU=D", 0, -1, nullptr},  // "=" in the third position alone
        {"Q===", 0, -1, nullptr},  // "=" in the second position
        {"=QUJ", 0, -1, nullptr},
        {"QUI", 0, -1, nullptr},  // not a multiple of four
        {"QUI", 1, 0, "AB"},
        {"QQ", 1, 0, "A"},
        {"QUJDR", 0, -1, nullptr},  // remainder 1 fails in both forms
        {"QUJDR", 1, -1, nullptr},
        {"QU!D", 0, -1, nullptr},  // outside the alphabet
        {"QU-D", 0, -1, nullptr},  // URL character in the standard form
        {"QU+D", 1, -1, nullptr},  // standard character in the URL form
        {"QUJD\xc3QUJ", 0, -1, nullptr},
        {"QQ==QUJD", 0, -1, nullptr},  // padding before the last group
        {"QQ==QUJD", 1, -1, nullptr},
        {"QUI=", 1, 0, "AB"},  // the URL form stops a group at "="
        {"QQ==", 1, 0, "A"},
    };
    for (const auto& c : cases) {
        const auto [rc, bytes] = decode(c.text, c.url);
        EXPECT_EQ(rc, c.rc) << c.text << " url=" << c.url;
        if (c.bytes != nullptr && rc == 0) {
            EXPECT_EQ(bytes, c.bytes) << c.text;
        }
    }
}

TEST(Base64, DecodeSizingNeverWritesPastCapacity) {
    size_t n = 0;
    EXPECT_EQ(Sefo_base64_decode("QUJDRA==", 8, nullptr, &n, 0), 1);
    EXPECT_EQ(n, 4u);
    n = 0;
    EXPECT_EQ(Sefo_base64_decode("QUJDRA", 6, nullptr, &n, 1), 1);
    EXPECT_EQ(n, 4u);

    unsigned char out[8];
    std::memset(out, 0xee, sizeof out);
    n = 3;
    EXPECT_EQ(Sefo_base64_decode("QUJDRA==", 8, out, &n, 0), 1);
    EXPECT_EQ(n, 4u);
    EXPECT_EQ(out[0], 0xee);

    EXPECT_EQ(Sefo_base64_decode(nullptr, 4, out, &n, 0), -1);
    EXPECT_EQ(Sefo_base64_decode("QUJD", 4, out, nullptr, 0), -1);
}

TEST(Base64, LocatesLeadingText) {
    const struct {
        std::string text;
        int alphabet;
        size_t expected;
    } cases[] = {
        {"QUJD\nmore text", 0, 4}, {"QUJD\nmore text", 1, 4}, {"QU\xc3JD", 0, 2},
        {"QU\xc3JD", 1, 2},        {"QQ==,next", 0, 4},       {"ab+/-_", 0, 4},
        {"ab+/-_", 1, 2},          {"ab-_+/", 1, 4},          {"", 0, 0},
    };
    for (const auto& c : cases) {
        size_t n = 99;
        EXPECT_EQ(Sefo_base64_estimate_decode_input(c.text.data(), c.text.size(), c.alphabet, &n), 0);
        EXPECT_EQ(n, c.expected) << c.text;
    }
    size_t n = 0;
    EXPECT_EQ(Sefo_base64_estimate_decode_input("QUJDQUJD", 3, 0, &n), 0);
    EXPECT_EQ(n, 3u);
    EXPECT_EQ(Sefo_base64_estimate_decode_input(nullptr, 3, 0, &n), -1);
    EXPECT_EQ(Sefo_base64_estimate_decode_input("QUJD", 4, 0, nullptr), -1);
}

// The published self-check of the reference implementation: hash the keys
// {}, {0}, {0,1}, ... {0..254} with seed 256 - length, hash the concatenated
// results with seed 0 and take the first four bytes. It covers every tail
// length and many seeds.
TEST(MurmurHash3, ReferenceVerificationValues) {
    unsigned char key[256];
    std::vector<unsigned char> hashes32(4 * 256);
    std::vector<unsigned char> hashes128(16 * 256);
    for (int i = 0; i < 256; ++i) {
        key[i] = static_cast<unsigned char>(i);
        uint32_t h32;
        Sefo_generate_hash_Murmur3_32(key, uint32_t(i), uint32_t(256 - i), &h32);
        std::memcpy(&hashes32[size_t(i) * 4], &h32, 4);
        uint64_t h128[2];
        Sefo_generate_hash_Murmur3_128(key, uint32_t(i), uint32_t(256 - i), h128);
        std::memcpy(&hashes128[size_t(i) * 16], h128, 16);
    }
    uint32_t final32;
    Sefo_generate_hash_Murmur3_32(hashes32.data(), uint32_t(hashes32.size()), 0, &final32);
    EXPECT_EQ(final32, 0xB0F57EE3u);
    uint64_t final128[2];
    Sefo_generate_hash_Murmur3_128(hashes128.data(), uint32_t(hashes128.size()), 0, final128);
    EXPECT_EQ(uint32_t(final128[0]), 0x6384BA69u);
}

TEST(MurmurHash3, KnownValues) {
    const struct {
        std::string data;
        uint32_t seed;
        uint32_t expected;
    } cases32[] = {
        {"", 0, 0},
        {"", 1, 0x514E28B7u},
        {"", 0xffffffffu, 0x81F16F39u},
        {std::string("\xff\xff\xff\xff", 4), 0, 0x76293B50u},
        {std::string("\x21\x43\x65\x87", 4), 0, 0xF55B516Bu},
        {std::string("\x21\x43\x65\x87", 4), 0x5082EDEEu, 0x2362F9DEu},
        {std::string("\x21\x43\x65", 3), 0, 0x7E4A8634u},
        {std::string("\x21\x43", 2), 0, 0xA0F7B07Au},
        {std::string("\x21", 1), 0, 0x72661CF4u},
        {std::string("\0\0\0\0", 4), 0, 0x2362F9DEu},
        {"Hello, world!", 0x9747b28cu, 0x24884CBAu},
        {"The quick brown fox jumps over the lazy dog", 0x9747b28cu, 0x2FA826CDu},
    };
    for (const auto& c : cases32) {
        uint32_t h = 1;
        Sefo_generate_hash_Murmur3_32(c.data.data(), uint32_t(c.data.size()), c.seed, &h);
        EXPECT_EQ(h, c.expected) << c.data;
    }
    uint64_t h[2] = {1, 1};
    Sefo_generate_hash_Murmur3_128("", 0, 0, h);
    EXPECT_EQ(h[0], 0u);
    EXPECT_EQ(h[1], 0u);
    const std::string fox = "The quick brown fox jumps over the lazy dog";
    Sefo_generate_hash_Murmur3_128(fox.data(), uint32_t(fox.size()), 0, h);
    EXPECT_EQ(h[0], 0xe34bbc7bbc071b6cULL);
    EXPECT_EQ(h[1], 0x7a433ca9c49a9347ULL);
}

TEST(Environment, BoundedLookup) {
    checkInChild([] {
        ::setenv("SEFO_TEST_VALUE", "hello", 1);
        ::unsetenv("SEFO_TEST_UNSET");
        char buffer[16];
        size_t length = 7;
        EXPECT_EQ(_getenv_s(&length, buffer, sizeof buffer, "SEFO_TEST_UNSET"), 0);
        EXPECT_EQ(length, 0u);

        // Sizing call, then the call with the size.
        length = 0;
        EXPECT_EQ(_getenv_s(&length, nullptr, 0, "SEFO_TEST_VALUE"), 0);
        EXPECT_EQ(length, 6u);
        EXPECT_EQ(_getenv_s(&length, buffer, length, "SEFO_TEST_VALUE"), 0);
        EXPECT_STREQ(buffer, "hello");
        EXPECT_EQ(length, 6u);

        // Five characters do not fit a capacity of five.
        length = 5;
        EXPECT_EQ(_getenv_s(&length, buffer, 5, "SEFO_TEST_VALUE"), 34);
        EXPECT_EQ(length, 6u);

        // The buffer's size bounds the copy even when the length claims more.
        std::memset(buffer, '#', sizeof buffer);
        length = 16;
        EXPECT_EQ(_getenv_s(&length, buffer, 3, "SEFO_TEST_VALUE"), 34);
        EXPECT_EQ(buffer[0], '#');

        EXPECT_EQ(_getenv_s(nullptr, buffer, 5, "SEFO_TEST_VALUE"), 22);
        EXPECT_EQ(_getenv_s(&length, buffer, 5, nullptr), 22);
        EXPECT_EQ(_getenv_s(&length, nullptr, 5, "SEFO_TEST_VALUE"), 22);
    });
}

TEST(Random, DrawsFromTheSecureSource) {
    EXPECT_EQ(_rand_s(nullptr), -1);
    uint32_t values[4];
    for (auto& v : values) {
        ASSERT_EQ(_rand_s(&v), 0);
    }
    // Four equal 32-bit draws would mean the output is not random at all.
    EXPECT_FALSE(values[0] == values[1] && values[1] == values[2] && values[2] == values[3]);
}

TEST(Time, ConversionCopyAndCompare) {
    const time_t t = 1709622489;  // a fixed moment
    struct tm a;
    ASSERT_EQ(_localtime_s(&a, &t), 0);
    time_t back = 0;
    ASSERT_EQ(_mktime(&a, &back), 0);
    EXPECT_EQ(back, t);

    struct tm b;
    std::memset(&b, 0, sizeof b);
    b.tm_zone = "KEEP";
    ASSERT_EQ(_tm_copy(&b, &a), 0);
    EXPECT_STREQ(b.tm_zone, "KEEP");  // the zone name is not copied
    EXPECT_EQ(b.tm_hour, a.tm_hour);
    EXPECT_EQ(b.tm_yday, a.tm_yday);

    int order = 5;
    ASSERT_EQ(_tm_compare(&a, &b, &order), 0);
    EXPECT_EQ(order, 0);
    b.tm_sec += 1;
    ASSERT_EQ(_tm_compare(&a, &b, &order), 0);
    EXPECT_EQ(order, -1);
    ASSERT_EQ(_tm_compare(&b, &a, &order), 0);
    EXPECT_EQ(order, 1);

    struct tm now;
    EXPECT_EQ(_tm_current(&now), 0);
    EXPECT_GE(now.tm_year, 124);

    EXPECT_EQ(_tm_compare(nullptr, &b, &order), 22);
    EXPECT_EQ(_tm_compare(&a, &b, nullptr), 22);
    EXPECT_EQ(_tm_copy(nullptr, &a), 22);
    EXPECT_EQ(_mktime(&a, nullptr), 22);
    EXPECT_EQ(_tm_current(nullptr), 22);
    EXPECT_EQ(_localtime_s(nullptr, &t), 22);
}

TEST(FileWrappers, ForwardAndRefuseMissingArguments) {
    zyrtest::TempDir dir;
    const std::string path = dir.write("f", "line one\nline two\n");
    struct stat st;
    EXPECT_EQ(sefo::_std::tstat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 18);
    ASSERT_EQ(::symlink(path.c_str(), dir.file("link").c_str()), 0);
    EXPECT_EQ(sefo::_std::tlstat(dir.file("link").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    FILE* f = std::fopen(path.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[64];
    EXPECT_EQ(sefo::_std::_fgets(line, sizeof line, f), line);
    EXPECT_STREQ(line, "line one\n");
    EXPECT_EQ(sefo::_std::_fgets(nullptr, 10, f), nullptr);
    std::fclose(f);

    char cwd[4096];
    EXPECT_EQ(sefo::_std::tgetcwd(cwd, sizeof cwd), cwd);
    EXPECT_EQ(sefo::_std::tremove(path.c_str()), 0);
    EXPECT_NE(sefo::_std::tstat(path.c_str(), &st), 0);
    EXPECT_EQ(sefo::_std::tstat(nullptr, &st), -1);
    EXPECT_EQ(sefo::_std::tremove(nullptr), -1);
}

namespace {

// Reads the lines of a password each from standard input with a capacity of
// four, and reports each as "<rc>:<length>:<text>" on fd.
void readPasswords(int fd, int count) {
    std::string report;
    for (int i = 0; i < count; ++i) {
        char buffer[4];
        size_t size = sizeof buffer;
        const int rc = tgetpass(buffer, &size);
        report += std::to_string(rc) + ":" + std::to_string(size) + ":" + (rc == 0 ? buffer : "") + "\n";
    }
    (void)!::write(fd, report.data(), report.size());
}

std::string readAll(int fd) {
    std::string out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return out;
        }
        out.append(buf, size_t(n));
    }
}

const char* const kExpectedReport =
    "0:3:abc\n"  // exactly capacity - 1: its line break is consumed too
    "0:3:def\n"  // longer than the capacity: cut, the rest is dropped
    "0:0:\n"     // empty line
    "0:2:xy\n"
    "0:0:\n";  // end of input

}  // namespace

TEST(Terminal, PasswordPromptInAPseudoTerminalNeverEchoes) {
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    struct winsize ws = {};
    ws.ws_col = 123;
    ws.ws_row = 40;
    int master = -1;
    std::fflush(nullptr);
    const pid_t pid = ::forkpty(&master, nullptr, nullptr, &ws);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(report[0]);
        const std::string width = std::to_string(sefo_term_get_width()) + "\n";
        (void)!::write(report[1], width.data(), width.size());
        tputprompt("Password: ");
        readPasswords(report[1], 4);
        ::_exit(0);
    }
    ::close(report[1]);
    // Type only once echo is off, as a user would after the prompt.
    bool quiet = false;
    for (int i = 0; i < 500 && !quiet; ++i) {
        struct termios t;
        quiet = ::tcgetattr(master, &t) == 0 && (t.c_lflag & ECHO) == 0;
        if (!quiet) {
            ::usleep(10000);
        }
    }
    ASSERT_TRUE(quiet);
    const std::string typed = "abc\ndefgh\n\nxy\n";
    ASSERT_EQ(::write(master, typed.data(), typed.size()), ssize_t(typed.size()));
    const std::string got = readAll(report[0]);
    ::close(report[0]);
    const std::string screen = readAll(master);  // ends with EIO once the child is gone
    ::close(master);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_EQ(got, "123\n0:3:abc\n0:3:def\n0:0:\n0:2:xy\n");
    EXPECT_NE(screen.find("Password: "), std::string::npos);
    EXPECT_EQ(screen.find("abc"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("xy"), std::string::npos) << screen;
}

TEST(Terminal, PasswordFromAPipeReadsWholeLines) {
    checkInChild([] {
        int in[2];
        int out[2];
        ASSERT_EQ(::pipe(in), 0);
        ASSERT_EQ(::pipe(out), 0);
        const std::string typed = "abc\ndefgh\n\nxy";
        ASSERT_EQ(::write(in[1], typed.data(), typed.size()), ssize_t(typed.size()));
        ::close(in[1]);
        ASSERT_GE(::dup2(in[0], STDIN_FILENO), 0);
        readPasswords(out[1], 5);
        ::close(out[1]);
        EXPECT_EQ(readAll(out[0]), kExpectedReport);

        char buffer[4];
        size_t size = sizeof buffer;
        EXPECT_EQ(tgetpass(buffer, nullptr), -1);
        EXPECT_EQ(tgetpass(nullptr, &size), -1);
        EXPECT_EQ(tputprompt(nullptr), -1);
    });
}

TEST(Terminal, WidthIsZeroWithoutATerminal) {
    checkInChild([] {
        const int devnull = ::open("/dev/null", O_RDWR);
        for (int fd = 0; fd <= 2; ++fd) {
            ::dup2(devnull, fd);
        }
        if (sefo_term_get_width() != 0) {
            ::_exit(3);
        }
    });
}
