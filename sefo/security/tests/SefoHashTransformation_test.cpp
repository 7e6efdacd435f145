/*
 * Compares the hash objects that the factory makes by name with independent results: Python's
 * hashlib and zlib, openssl, xxhsum, and fixed values. Most comparisons go through hashOf, which
 * makes an object, feeds it the data whole or in pieces, and reads the result as hex. Tests that
 * need an outside program skip themselves when it is absent. The remaining tests fix the state
 * rules, which differ between kinds of hash: what a digest, a reset, a short buffer or null data
 * leaves behind, and which exceptions come out.
 */
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <cryptopp/cryptlib.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoHashTransformation.h"
#include "sefo/security/SefoHashTransformationFactory.h"
#include "sefo/security/base/SefoDigestException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using sefo::security::SefoDigestException;
using sefo::security::SefoNoSuchAlgorithmException;
using sefo::security::_hash::SefoHashTransformation;
using sefo::security::_hash::SefoHashTransformationFactory;

namespace {

// The system interpreter when present: a version-manager shim in PATH can
// take seconds to start on a loaded machine.
using zyrtest::havePython;
using zyrtest::python;

using Hash = std::unique_ptr<SefoHashTransformation>;

// Takes ownership of the raw pointer from the factory. An unknown name throws inside the factory,
// so no Hash is created then.
Hash make(const std::string& name) {
    return Hash(SefoHashTransformationFactory::make(name));
}

// The buffer has twice the room of the longest digest expected here (64 bytes), and only the n
// bytes reported are turned into hex. The call can change the object: the library kinds start over
// at a digest, so a second call on them gives the hash of the empty input.
std::string digestHex(SefoHashTransformation& h) {
    unsigned char out[128];
    const uint64_t n = h.digest(out, sizeof(out));
    return zyrtest::toHex(std::string(reinterpret_cast<char*>(out), n));
}

// The digest of data fed in pieces of the given size (0: one update).
std::string hashOf(const std::string& name, const std::string& data, size_t piece = 0) {
    Hash h = make(name);
    if (piece == 0) {
        h->update(data.data(), data.size());
    } else {
        // With 10 bytes and a piece of 7 the updates get 7 and then 3 bytes; std::min keeps the
        // last one inside the data. Empty data leads to no update call at all, so the digest of an
        // untouched object is tested too.
        for (size_t at = 0; at < data.size(); at += piece) {
            h->update(data.data() + at, std::min(piece, data.size() - at));
        }
    }
    return digestHex(*h);
}

// The C++ standard fixes the output of mt19937 for a given seed, so each run gets the same bytes
// and a failure can be repeated. Only the low 8 bits of each number are kept.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (char& c : s) {
        c = static_cast<char>(gen());
    }
    return s;
}

// Inputs that cross the block sizes of every algorithm (64, 128, 136, 144
// bytes for SHA-3, 256 bytes for XXH3 stripes, 1 KiB XXH3 blocks).
std::vector<std::string> sampleInputs() {
    // 55 bytes is the longest message whose SHA-256 padding still fits in one 64-byte block (55 +
    // 1 + 8 = 64), while 64 bytes fill a block and push the padding into a second one. Cut into
    // sevens, 300007 bytes leave a last piece of a single byte.
    return {"", "abc", std::string(55, 'a'), std::string(64, 'b'), randomBytes(1000, 1), randomBytes(300007, 2)};
}

// Every digest, checksum and hash of the sample inputs as Python's hashlib
// and zlib compute them, name -> hex per input.
std::map<std::string, std::vector<std::string>> pythonDigests(const zyrtest::TempDir& dir,
                                                              const std::vector<std::string>& inputs) {
    // The script prints one "name hex" line for each algorithm and file. An algorithm that this
    // Python lacks is left out and so gets no key in the map. CRC32 is printed lowest byte first
    // and ADLER32 highest byte first, because that is the order in which the hash objects write
    // them.
    std::vector<std::string> argv = {python(), "-c",
                                     "import hashlib, sys, zlib\n"
                                     "names = {'MD5':'md5','SHA-1':'sha1','SHA-224':'sha224','SHA-256':'sha256',\n"
                                     " 'SHA-384':'sha384','SHA-512':'sha512','SHA3-224':'sha3_224',\n"
                                     " 'SHA3-256':'sha3_256','SHA3-384':'sha3_384','SHA3-512':'sha3_512',\n"
                                     " 'RIPEMD-160':'ripemd160'}\n"
                                     "for path in sys.argv[1:]:\n"
                                     "    d = open(path, 'rb').read()\n"
                                     "    for ours, theirs in names.items():\n"
                                     "        if theirs in hashlib.algorithms_available:\n"
                                     "            print(ours, hashlib.new(theirs, d).hexdigest())\n"
                                     "    print('CRC32', zlib.crc32(d).to_bytes(4, 'little').hex())\n"
                                     "    print('ADLER32', zlib.adler32(d).to_bytes(4, 'big').hex())\n"};
    for (size_t i = 0; i < inputs.size(); ++i) {
        // The files go on the command line in input order, and the script prints in that order, so
        // result[name][i] belongs to inputs[i].
        argv.push_back(dir.write("in" + std::to_string(i), inputs[i]));
    }
    const auto r = zyrtest::runCommand(argv);
    // A fatal ASSERT can be used only in functions returning void, so a failed run is recorded
    // here and the function goes on with whatever output there is.
    EXPECT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::vector<std::string>> result;
    std::istringstream lines(r.out);
    std::string name, hex;
    // Splitting at white space works because neither the names nor the hex values contain any.
    while (lines >> name >> hex) {
        result[name].push_back(hex);
    }
    return result;
}

}  // namespace

TEST(SefoHashTransformation, DigestsAgreeWithPythonHashlibAndZlib) {
    if (!havePython()) {
        GTEST_SKIP() << "python3 missing";
    }
    zyrtest::TempDir dir;
    const auto inputs = sampleInputs();
    const auto expected = pythonDigests(dir, inputs);
    // Ten digests from MD5 to SHA3-512 plus the two checksums make 12; RIPEMD-160 is a thirteenth
    // where Python offers it. Without this check an empty result would pass, as the loop below
    // would never run.
    ASSERT_GE(expected.size(), 12u);
    for (const auto& [name, hexes] : expected) {
        // One value per input must be there before hexes[i] is read below.
        ASSERT_EQ(hexes.size(), inputs.size()) << name;
        for (size_t i = 0; i < inputs.size(); ++i) {
            EXPECT_EQ(hashOf(name, inputs[i]), hexes[i]) << name << " input " << i;
            // Split updates at an odd size give the same value.
            EXPECT_EQ(hashOf(name, inputs[i], 7), hexes[i]) << name << " input " << i << " in pieces";
        }
    }
}

TEST(SefoHashTransformation, DigestsAgreeWithOpenSSLDgst) {
    if (!zyrtest::haveProgram("openssl")) {
        GTEST_SKIP() << "openssl missing";
    }
    zyrtest::TempDir dir;
    const std::string data = randomBytes(70001, 3);
    const std::string path = dir.write("data", data);
    const std::pair<const char*, const char*> names[] = {
        {"MD5", "-md5"},           {"SHA-1", "-sha1"},        {"SHA-224", "-sha224"},    {"SHA-256", "-sha256"},
        {"SHA-384", "-sha384"},    {"SHA-512", "-sha512"},    {"SHA3-224", "-sha3-224"}, {"SHA3-256", "-sha3-256"},
        {"SHA3-384", "-sha3-384"}, {"SHA3-512", "-sha3-512"},
    };
    for (const auto& [ours, flag] : names) {
        // With -r openssl prints the hex digest first, then a space and the file name, so the text
        // before the first space is the digest.
        const auto r = zyrtest::runCommand({"openssl", "dgst", flag, "-r", path});
        ASSERT_EQ(r.status, 0) << r.err;
        // 70001 bytes in pieces of 4096 make 17 full updates and a last one of 369 bytes.
        EXPECT_EQ(hashOf(ours, data, 4096), r.out.substr(0, r.out.find(' '))) << ours;
    }
}

TEST(SefoHashTransformation, XxHashAgreesWithXxhsum) {
    if (!zyrtest::haveProgram("xxhsum")) {
        GTEST_SKIP() << "xxhsum missing";
    }
    zyrtest::TempDir dir;
    const std::pair<const char*, const char*> names[] = {
        {"XXH-32", "-H0"}, {"XXH-64", "-H1"}, {"XXH-128", "-H2"}, {"XXH-3", "-H3"}};
    int i = 0;
    for (const std::string& data : sampleInputs()) {
        const std::string path = dir.write("x" + std::to_string(i++), data);
        for (const auto& [ours, flag] : names) {
            const auto r = zyrtest::runCommand({"xxhsum", flag, path});
            ASSERT_EQ(r.status, 0) << r.err;
            // "<hex>  path", or "XXH3 (path) = <hex>" for -H3.
            std::string hex = r.out.substr(0, r.out.find(' '));
            if (const auto eq = r.out.find(" = "); eq != std::string::npos) {
                // The 3 steps over " = ", and the count stops just before the line end so that the
                // newline is not compared.
                hex = r.out.substr(eq + 3, r.out.find('\n') - eq - 3);
            }
            EXPECT_EQ(hashOf(ours, data), hex) << ours << " size " << data.size();
            EXPECT_EQ(hashOf(ours, data, 33), hex) << ours << " size " << data.size() << " in pieces";
        }
    }
}

// The checksum bytes can be worked out by hand. For "abc" the Adler-32 sums are 1 + 97 + 98 + 99 =
// 295 (0x0127) and 98 + 196 + 295 = 589 (0x024d), written as 024d0127. The CRC-32 is the number
// 0x352441c2, written lowest byte first as c2412435.
TEST(SefoHashTransformation, DigestsWithoutOutsideToolMatchPublishedVectors) {
    const std::pair<const char*, const char*> cases[] = {
        {"MD2", "da853b0d3f88d99b30283a69e6ded6bb"},
        {"MD4", "a448017aaf21d8525fc10ae87aa6729d"},
        {"TIGER", "2aab1484e8c158f2bfb8c5ff41b57a525129131c957b5f93"},
        {"WHIRLPOOL",
         "4e2448a4c6f486bb16b6562c73b4020bf3043e3a731bce721ae1b303d97e6d4c7181eebdb6c57e277d0e34957114cbd6c797fc9d95d8b"
         "582"
         "d225292076d4eef5"},
        {"RIPEMD-128", "c14a12199c66e4ba84636b0f69144c77"},
        {"RIPEMD-160", "8eb208f7e05d987a9b044a8e98c6b087f15a0bfc"},
        {"RIPEMD-256", "afbd6e228b9d8cbbcef5ca2d03e6dba10ac0bc7dcbe4680e1e42d2e975459b65"},
        {"RIPEMD-320", "de4c01b3054f8930a79d09ae738e92301e5a17085beffdc1b8d116713e74f82fa942d64cdbc4682d"},
        {"CRC32", "c2412435"},
        {"ADLER32", "024d0127"},
        {"MM-32", "fa93ddb3"},
        {"MM-128", "6778ad3f3f3f96b4522dca264174a23b"},
        {"XXH-32", "32d153ff"},
    };
    for (const auto& [name, hex] : cases) {
        EXPECT_EQ(hashOf(name, "abc"), hex) << name;
    }
    const std::pair<const char*, const char*> empty[] = {
        {"XXH-64", "ef46db3751d8e999"},
        {"XXH-128", "99aa06d3014798d86001c324468d497f"},
        {"XXH-3", "2d06800538d394c2"},
    };
    for (const auto& [name, hex] : empty) {
        Hash h = make(name);  // digested at once, without a reset
        EXPECT_EQ(digestHex(*h), hex) << name;
    }
}

TEST(SefoHashTransformation, DigestLengthsByName) {
    const std::pair<const char*, uint32_t> cases[] = {
        {"MD2", 16},        {"MD4", 16},        {"MD5", 16},        {"SHA-1", 20},     {"SHA-224", 28},
        {"SHA-256", 32},    {"SHA-384", 48},    {"SHA-512", 64},    {"SHA3-224", 28},  {"SHA3-256", 32},
        {"SHA3-384", 48},   {"SHA3-512", 64},   {"TIGER", 24},      {"WHIRLPOOL", 64}, {"RIPEMD-128", 16},
        {"RIPEMD-160", 20}, {"RIPEMD-256", 32}, {"RIPEMD-320", 40}, {"CRC32", 4},      {"ADLER32", 4},
        {"MM-32", 4},       {"MM-128", 16},     {"XXH-3", 8},       {"XXH-128", 16},   {"XXH-64", 8},
        {"XXH-32", 4},
    };
    for (const auto& [name, length] : cases) {
        Hash h = make(name);
        EXPECT_EQ(h->getDigestLength(), length) << name;
        unsigned char out[128];
        // The count returned by digest must equal getDigestLength, since callers size their buffer
        // by one and read as many bytes as the other says.
        EXPECT_EQ(h->digest(out, sizeof(out)), length) << name;
    }
}

TEST(SefoHashTransformation, NamesMatchIgnoringCaseOnly) {
    EXPECT_EQ(hashOf("sha-256", "abc"), hashOf("SHA-256", "abc"));
    EXPECT_EQ(hashOf("Sha-256", "abc"), hashOf("SHA-256", "abc"));
    EXPECT_EQ(hashOf("adler32", "abc"), "024d0127");
    EXPECT_EQ(hashOf("xxh-64", ""), "ef46db3751d8e999");
    // A missing or extra hyphen, outer spaces and the empty name are all refused, as is an HMAC
    // name. The last literal is split in two because a hex escape takes in all hex digits that
    // follow, and would otherwise swallow the "6".
    for (const char* bad : {"SHA256", " SHA-256", "SHA-256 ", "", "SHA1", "XXH3", "MM32", "HmacSHA256",
                            "SHA-2\xc3\xa5"
                            "6"}) {
        try {
            make(bad);
            ADD_FAILURE() << "accepted " << bad;
        } catch (const SefoNoSuchAlgorithmException& e) {
            EXPECT_EQ(e.getMessage(), "No hash function for the given name as algorithm was not found.");
            EXPECT_EQ(e.getClazzName(), "sefo::security::_hash::SefoHashTransformationFactory");
        }
    }
}

TEST(SefoHashTransformation, ShortBufferWritesNothingAndKeepsTheState) {
    for (const char* name : {"SHA-256", "CRC32", "MM-32", "MM-128", "XXH-3", "XXH-128", "XXH-64", "XXH-32"}) {
        Hash h = make(name);
        h->update("abc", 3);
        const uint32_t length = h->getDigestLength();
        // The buffer has 8 bytes more than the digest and is filled with a marker, so that any
        // write can be seen.
        std::vector<unsigned char> out(length + 8, 0xee);
        try {
            // One byte short is the tightest case that must be refused.
            h->digest(out.data(), length - 1);
            ADD_FAILURE() << name;
        } catch (const SefoDigestException& e) {
            EXPECT_EQ(e.getMessage(), "Insufficient buffer to save digest value.");
            EXPECT_EQ(e.getClazzName(), "sefo::security::_hash::SefoHashTransformation");
        }
        // For CRC32 all 4 + 8 = 12 markers must still stand. This has to be checked before the
        // next digest call, which does write.
        EXPECT_EQ(std::count(out.begin(), out.end(), 0xee), static_cast<long>(out.size())) << name;
        // The data already added still counts; a larger buffer gets exactly the length.
        EXPECT_EQ(h->digest(out.data(), out.size()), length) << name;
        EXPECT_EQ(zyrtest::toHex(std::string(out.begin(), out.begin() + length)), hashOf(name, "abc")) << name;
        // The stated size was length + 8, yet the first byte after the digest must stay untouched.
        EXPECT_EQ(out[length], 0xee) << name;
        // No buffer at all counts as no room.
        EXPECT_THROW(h->digest(nullptr, 64), SefoDigestException) << name;
    }
}

// The same steps, "ab", a digest, then "c", end in the hash of "c" for the library kinds but in
// the hash of "abc" for the xxHash kinds. Whoever reuses one object for several messages must
// therefore call reset() between them for xxHash, because a digest alone does not start over.
TEST(SefoHashTransformation, LibraryKindsRestartAtDigestOwnKindsKeepTheirState) {
    for (const char* name : {"SHA-256", "MD5", "CRC32", "ADLER32", "WHIRLPOOL"}) {
        Hash h = make(name);
        h->update("ab", 2);
        // The result is dropped on purpose; only the effect of the digest on the state matters.
        digestHex(*h);
        h->update("c", 1);
        EXPECT_EQ(digestHex(*h), hashOf(name, "c")) << name;
        h->update("xyz", 3);
        h->reset();
        // The pending "xyz" must be gone after the reset, leaving the hash of no data.
        EXPECT_EQ(digestHex(*h), hashOf(name, "")) << name;
    }
    for (const char* name : {"XXH-3", "XXH-128", "XXH-64", "XXH-32"}) {
        Hash h = make(name);
        h->update("ab", 2);
        digestHex(*h);
        h->update("c", 1);
        EXPECT_EQ(digestHex(*h), hashOf(name, "abc")) << name;
        h->reset();
        h->update("c", 1);
        EXPECT_EQ(digestHex(*h), hashOf(name, "c")) << name;
    }
}

// The Murmur kinds mix each update into the running value as a unit, so the result depends on
// where the data is cut: "a" then "bc" gives cb27f053, "abc" in one update gives fa93ddb3. Values
// can be compared only if both sides cut the data alike.
TEST(SefoHashTransformation, MurmurChainsOverUpdates) {
    Hash mm32 = make("MM-32");
    mm32->update("a", 1);
    mm32->update("bc", 2);
    EXPECT_EQ(digestHex(*mm32), "cb27f053");
    EXPECT_EQ(digestHex(*mm32), "cb27f053");  // digest leaves the value as it is
    mm32->reset();
    mm32->update("abc", 3);
    EXPECT_EQ(digestHex(*mm32), "fa93ddb3");

    // A zero-byte update re-mixes a non-zero running value, on both widths;
    // on every other kind it changes nothing.
    for (const char* name : {"MM-32", "MM-128"}) {
        Hash h = make(name);
        h->update("abc", 3);
        const std::string before = digestHex(*h);
        h->update(nullptr, 0);
        EXPECT_NE(digestHex(*h), before) << name;
    }
    for (const char* name : {"XXH-64", "SHA-1"}) {
        Hash h = make(name);
        h->update("abc", 3);
        h->update(nullptr, 0);
        EXPECT_EQ(digestHex(*h), hashOf(name, "abc")) << name;
    }
}

TEST(SefoHashTransformation, NullDataWithALengthIsRefusedExceptByXxHash) {
    for (const char* name : {"SHA-256", "CRC32", "MM-32", "MM-128"}) {
        Hash h = make(name);
        EXPECT_THROW(h->update(nullptr, 5), sefo::_rt::SefoIllegalArgumentException) << name;
        // The refused update must not have touched the state, so the digest is still that of the
        // empty input.
        EXPECT_EQ(digestHex(*h), hashOf(name, "")) << name;
    }
    Hash x = make("XXH-64");
    x->update(nullptr, 5);  // ignored
    EXPECT_EQ(digestHex(*x), "ef46db3751d8e999");
}

namespace {

// A library object that fails the way Crypto++ objects fail.
class FailingHash : public CryptoPP::HashTransformation {
public:
    // Each override throws with a different error type and text, so the message seen by the test
    // shows which library call failed.
    void Update(const CryptoPP::byte*, size_t) override {
        throw CryptoPP::Exception(CryptoPP::Exception::INVALID_DATA_FORMAT, "broken update");
    }
    // With a size of 4 the 4-byte buffer in the test passes the length check, and the call gets as
    // far as TruncatedFinal.
    unsigned int DigestSize() const override { return 4; }
    void TruncatedFinal(CryptoPP::byte*, size_t) override {
        throw CryptoPP::Exception(CryptoPP::Exception::IO_ERROR, "broken final");
    }
    void Restart() override { throw CryptoPP::Exception(CryptoPP::Exception::OTHER_ERROR, "broken restart"); }
};

}  // namespace

TEST(SefoHashTransformation, LibraryExceptionsBecomeStdExceptionsWithTheirText) {
    SefoHashTransformation h(new FailingHash());
    const struct {
        // std::function holds each call back until the loop runs it inside the try block; the
        // lambdas refer to h by reference.
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {[&] { h.update("x", 1); }, "CryptoPP::Exception INVALID_DATA_FORMAT broken update"},
        {[&] {
             unsigned char o[4];
             h.digest(o, 4);
         },
         "CryptoPP::Exception IO_ERROR broken final"},
        {[&] { h.reset(); }, "CryptoPP::Exception OTHER_ERROR broken restart"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.message;
        } catch (const sefo::_rt::SefoStdException& e) {
            // The translated message is made of the library's exception class, the name of its
            // error type and its own text, with spaces between them.
            EXPECT_EQ(e.getMessage(), c.message);
            EXPECT_EQ(e.getClazzName(), "sefo::security::_hash::SefoHashTransformation");
        }
    }
}

TEST(SefoHashTransformation, ObjectWithoutLibraryHashRefusesInsteadOfCrashing) {
    // The cast gives the null pointer the library hash type, so the object is built as a library
    // kind with nothing behind it. Update, digest and reset must each notice this before using the
    // pointer.
    SefoHashTransformation h(static_cast<CryptoPP::HashTransformation*>(nullptr));
    unsigned char out[64];
    EXPECT_THROW(h.update("x", 1), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(h.digest(out, sizeof(out)), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(h.reset(), sefo::_rt::SefoIllegalStateException);
    // An unknown own kind answers 0 and writes nothing.
    SefoHashTransformation unknown(static_cast<uint8_t>(9));
    EXPECT_EQ(unknown.getDigestLength(), 0u);
    // Here digest returns 0 instead of throwing, so a caller has to look at the count before using
    // the buffer.
    EXPECT_EQ(unknown.digest(out, sizeof(out)), 0u);
}
