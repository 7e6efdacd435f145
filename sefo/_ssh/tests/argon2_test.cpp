// Argon2 against the published vectors and an independent implementation.
#include <gtest/gtest.h>

#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "sefo/_ssh/argon2.h"
#include "sefo/_ssh/tests/StopAt.h"
#include "testsupport/RunCommand.h"

namespace {

using zyrtest::fromHex;
using zyrtest::toHex;

// Runs the Argon2 functions against fixed vectors, against Python packages started as child
// processes, and against parameters that must be refused. Successful derivations mostly go through
// one helper, which wraps the inputs, runs argon2 and turns the output buffer into a string, so a
// test can compare hex text. The refusal and stop tests call the library directly, because they
// also check that the buffer stays empty. Buffers are created and freed by the caller in each
// test, and the inputs are borrowed views that must outlive the call.
ptrlen pl(const std::string& s) {
    return ptrlen{s.data(), s.size()};
}

// A refusal comes back as the word "refused" instead of a tag, so it shows up in the caller's
// comparison as a mismatch and not as an empty result. The tag is copied by length because it is
// binary and may hold zero bytes, and the copy is made before the buffer is freed.
std::string derive(int flavour, uint32_t mem, uint32_t passes, uint32_t lanes, uint32_t taglen, const std::string& P,
                   const std::string& S, const std::string& K, const std::string& X) {
    ptty_strbuf* out = strbuf_new_nm();
    const int rc = argon2(flavour, mem, passes, lanes, taglen, pl(P), pl(S), pl(K), pl(X), out);
    std::string tag = rc == 0 ? std::string(out->s, out->len) : std::string("refused");
    strbuf_free(out);
    return tag;
}

// The expected tags in the vector test belong to exactly these four inputs. A changed length or
// fill byte makes all three comparisons fail.
const std::string kPassword(32, '\x01');
const std::string kSalt(16, '\x02');
const std::string kSecret(8, '\x03');
const std::string kAssociated(12, '\x04');

TEST(Argon2, PublishedVectorsOfAllThreeFlavours) {
    struct Case {
        int flavour;
        const char* tag;
    } cases[] = {
        {Argon2d, "512b391b6f1162975371d30919734294f868e3be3984f3c1a13a4db9fabe4acb"},
        {Argon2i, "c814d9d1dc7f37aa13f0d77f2494bda1c8de6b016dd388d29952a4c4672b6ce8"},
        {Argon2id, "0d640df58d78766c08c037a34a8b53c9d01ef0452d75b65eb52520e96b01e659"},
    };
    for (const Case& c : cases) {
        // With four lanes, 32 KiB is exactly the floor of 8 KiB per lane. The bounds test below
        // shows that 31 KiB is refused.
        EXPECT_EQ(c.tag, toHex(derive(c.flavour, 32, 3, 4, 32, kPassword, kSalt, kSecret, kAssociated)))
            << "flavour " << c.flavour;
    }
}

// Long tags as key files of version 3 use them, against the Argon2id of the
// python cryptography package.
TEST(Argon2, LongTagsAgreeWithIndependentImplementation) {
    // The same import line is used for the probe and for the real script. Once the probe has
    // passed, a failing script is a true error and not a missing package.
    const std::string probe = "from cryptography.hazmat.primitives.kdf.argon2 import Argon2id";
    if (zyrtest::runCommand({"python3", "-c", probe}).status != 0) {
        GTEST_SKIP() << "python3 cryptography without Argon2id";
    }
    // The rows sit around the edges. 65 bytes is one more than a 64-byte digest, so the tag needs
    // chained digests, and 4 bytes is the shortest tag, since 3 is refused below. Memory is
    // rounded down to a multiple of four blocks per lane: 37 with four lanes gives 37 / 16 = 2, so
    // 32. The first salt needs its explicit length because it ends in a zero byte.
    struct Case {
        uint32_t mem, passes, lanes, taglen;
        std::string password, salt;
    } cases[] = {
        {8192, 1, 1, 80, "correct horse",
         std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90\xa0\xb0\xc0\xd0\xe0\xf0\x00", 16)},
        {64, 2, 2, 64, "", "saltsaltsalt"},
        {256, 3, 4, 65, "pw", "0123456789abcdef"},
        {128, 1, 3, 4, "x", "salty-salt"},
        {37, 3, 4, 32, "pw", "saltsaltsalt"},  // used as 32 KiB
    };
    // One interpreter for every case: each line is the tag of one case.
    std::vector<std::string> argv = {
        "python3", "-c",
        "import sys\n" + probe +
            "\nfor c in sys.argv[1:]:\n"
            " pw, salt, length, t, lanes, m = c.split(',')\n"
            " print(Argon2id(salt=bytes.fromhex(salt), length=int(length), iterations=int(t), lanes=int(lanes),"
            " memory_cost=int(m)).derive(bytes.fromhex(pw)).hex())\n"};
    for (const Case& c : cases) {
        // Password and salt travel as hex, since a program argument cannot hold a zero byte and a
        // comma separates the fields. The order must match the unpacking in the script: password,
        // salt, tag length, passes, lanes, memory. An empty password is simply an empty first
        // field.
        argv.push_back(toHex(c.password) + "," + toHex(c.salt) + "," + std::to_string(c.taglen) + "," +
                       std::to_string(c.passes) + "," + std::to_string(c.lanes) + "," + std::to_string(c.mem));
    }
    const auto r = zyrtest::runCommand(argv);
    ASSERT_EQ(0, r.status) << r.err;
    size_t at = 0;
    for (const Case& c : cases) {
        // Walks the output one line per case, in the order the arguments were pushed. An 80-byte
        // tag takes 160 hex digits, so its newline is at 160 and the next case starts at 161.
        const size_t nl = r.out.find('\n', at);
        ASSERT_NE(std::string::npos, nl);
        EXPECT_EQ(r.out.substr(at, nl - at),
                  toHex(derive(Argon2id, c.mem, c.passes, c.lanes, c.taglen, c.password, c.salt, "", "")))
            << "mem " << c.mem << " tag " << c.taglen;
        at = nl + 1;
    }
}

TEST(Argon2, ParametersFromAFileAreBoundedBeforeUse) {
    // Most limits are probed one step past the edge, such as 31 KiB for four lanes, where 8 * 4 =
    // 32 is needed. The largest 32-bit memory value also has to be refused and must not wrap round
    // to a small size.
    struct Case {
        int flavour;
        uint32_t mem, passes, lanes, taglen;
    } refused[] = {
        {3, 32, 1, 1, 32},                                // unknown flavour
        {Argon2id, 32, 1, 0, 32},                         // no lanes
        {Argon2id, 31, 1, 4, 32},                         // below 8 KiB per lane
        {Argon2id, ARGON2_MAX_MEMORY_KIB + 1, 1, 1, 32},  // more memory than allowed
        {Argon2id, 0xFFFFFFFFu, 1, 1, 32},
        {Argon2id, 64, ARGON2_MAX_PASSES + 1, 1, 32},
        {Argon2id, ARGON2_MAX_MEMORY_KIB, 64, 1, 32},  // too much work
        {Argon2id, 64, 1, ARGON2_MAX_PARALLELISM + 1, 32},
        {Argon2id, 64, 1, 1, 3},
        {Argon2id, 64, 1, 1, ARGON2_MAX_TAG + 1},
    };
    for (const Case& c : refused) {
        ptty_strbuf* out = strbuf_new();
        EXPECT_EQ(-1,
                  argon2(c.flavour, c.mem, c.passes, c.lanes, c.taglen, pl("p"), pl("saltsalt"), pl(""), pl(""), out))
            << c.mem << "/" << c.passes << "/" << c.lanes << "/" << c.taglen;
        // A refusal must leave the buffer as it was, so that a caller never finds part of a tag in
        // it.
        EXPECT_EQ(0u, out->len);
        strbuf_free(out);
    }
    // A null result means the parameters are accepted. Without this case, a check that refused
    // everything would pass the loop above. The one-byte salt shows that salt length is no ground
    // for refusal here.
    EXPECT_EQ(nullptr, argon2_check_params(Argon2id, 8192, 21, 1, 80, pl("p"), pl("s"), pl(""), pl("")));
}

TEST(Argon2, MemoryTheMachineCannotGiveIsAnError) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator cannot run under an address-space cap";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    // The inner test has a line of its own because a compiler without __has_feature could not
    // parse it as part of the outer condition.
    GTEST_SKIP() << "the address sanitizer's allocator cannot run under an address-space cap";
#endif
#endif
    // In a child whose address space is capped well below the 1 GiB asked for.
    const pid_t pid = fork();
    if (pid == 0) {
        // Soft and hard limit are both 256 MiB, a quarter of the request, so the allocation has to
        // fail. The cap is set in the child because it would otherwise starve the remaining tests.
        rlimit lim{256u << 20, 256u << 20};
        setrlimit(RLIMIT_AS, &lim);
        ptty_strbuf* out = strbuf_new();
        const int rc = argon2(Argon2id, ARGON2_MAX_MEMORY_KIB, 1, 1, 32, pl("p"), pl("saltsalt"), pl(""), pl(""), out);
        const bool clean = rc == -1 && out->len == 0;
        strbuf_free(out);
        // A failed expectation in the child would not reach the parent's test result, so the
        // outcome travels as the exit status. _exit also skips the exit handlers and the flushing
        // of output buffers inherited from the parent.
        _exit(clean ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The exit code means something only after a normal exit. A child killed by a signal, for
    // instance by an abort on failed allocation, fails here too.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(Argon2, LongHashChainsDigests) {
    // H' of 32 bytes is a single BLAKE2b-256 of the length and the data.
    const auto r = zyrtest::runCommand(
        {"python3", "-c",
         "import hashlib,sys;print(hashlib.blake2b(b'\\x20\\x00\\x00\\x00abc', digest_size=32).hexdigest())"});
    ASSERT_EQ(0, r.status) << r.err;
    ptty_strbuf* h = argon2_long_hash(32, pl("abc"));
    // 32 bytes are 64 hex digits; the cut drops the newline that print adds.
    EXPECT_EQ(r.out.substr(0, 64), toHex(std::string(h->s, h->len)));
    strbuf_free(h);
    // Longer outputs: the first 32 bytes of each 64-byte link, then the tail.
    const std::string script =
        "import hashlib\n"
        "T=100\nv=hashlib.blake2b(T.to_bytes(4,'little')+b'abc').digest()\nout=b''\n"
        "while T-len(out)>64:\n out+=v[:32]\n rest=T-len(out)\n "
        "v=hashlib.blake2b(v,digest_size=min(64,rest)).digest()\n"
        "out+=v\nprint(out.hex())\n";
    const auto r2 = zyrtest::runCommand({"python3", "-c", script});
    ASSERT_EQ(0, r2.status) << r2.err;
    // For 100 bytes the script takes 32 bytes from the first digest (68 left) and 32 from the
    // second (36 left), then appends a last digest of 36 bytes: 32 + 32 + 36 = 100.
    ptty_strbuf* h2 = argon2_long_hash(100, pl("abc"));
    EXPECT_EQ(r2.out.substr(0, 200), toHex(std::string(h2->s, h2->len)));
    strbuf_free(h2);
}

TEST(Argon2, PassChooserReportsTheRunItKept) {
    ptty_strbuf* out = strbuf_new();
    uint32_t passes = 0;
    ASSERT_EQ(0, argon2_choose_passes(Argon2id, 64, 0, &passes, 1, 32, pl("pw"), pl("saltsalt"), pl(""), pl(""), out));
    EXPECT_EQ(1u, passes);
    // The buffer must hold the tag of the reported pass count and nothing from other trial runs,
    // so it equals a plain derivation with one pass.
    EXPECT_EQ(derive(Argon2id, 64, 1, 1, 32, "pw", "saltsalt", "", ""), std::string(out->s, out->len));
    strbuf_free(out);
}

TEST(Argon2, AStoppedRunEndsAtOnceAndAppendsNothing) {
    StopAt stop{5};
    const kdf_stop asked = stop.stop();
    ptty_strbuf* out = strbuf_new_nm();
    // Run to its end, this derivation would ask 100 * 4 * 2 = 800 times. A count of exactly 5
    // proves that nothing more was computed or asked after the stop.
    EXPECT_EQ(-1, argon2_stoppable(Argon2id, 64, 100, 2, 32, pl("pw"), pl("saltsalt"), pl(""), pl(""), out, &asked));
    EXPECT_EQ(5, stop.asked);
    EXPECT_EQ(0u, out->len);
    StopAt never{1 << 30};
    const kdf_stop unasked = never.stop();
    // The same buffer is used again, which works only because the stopped run appended nothing to
    // it.
    EXPECT_EQ(0, argon2_stoppable(Argon2id, 64, 2, 2, 32, pl("pw"), pl("saltsalt"), pl(""), pl(""), out, &unasked));
    EXPECT_EQ(std::string(out->s, out->len), derive(Argon2id, 64, 2, 2, 32, "pw", "saltsalt", "", ""));
    EXPECT_EQ(16, never.asked);  // two passes of four segments in each of two lanes
    strbuf_free(out);
}

}  // namespace
