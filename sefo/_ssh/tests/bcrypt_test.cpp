// bcrypt-pbkdf against python's bcrypt.kdf, and the Blowfish underneath it
// against the crypto library's own key schedule.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <openssl/blowfish.h>

#include "sefo/_ssh/bcrypt.h"
#include "sefo/_ssh/blowfish.h"
#include "sefo/_ssh/tests/StopAt.h"
#include "testsupport/RunCommand.h"

// The crypto library's Blowfish is deprecated; it is the reference here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace {

using zyrtest::toHex;

// The interpreter that has the bcrypt module, if any.
std::string pythonWithBcrypt() {
    // The system interpreter is tried before the one on the search path, as the module may be
    // installed for only one of them. A failed import gives a non-zero status and moves on to the
    // next candidate.
    for (const char* p : {"/usr/bin/python3", "python3"}) {
        if (zyrtest::runCommand({p, "-c", "import bcrypt"}).status == 0) {
            return p;
        }
    }
    return "";
}

// The string is given its full length first, because the library writes the key straight into it.
// The length must not be negative here, as the cast would turn it into a huge size; the refusal
// test therefore calls the library itself. A refusal is returned as a word, so that it shows as a
// mismatch.
std::string kdf(const std::string& pass, const std::string& salt, int rounds, int len) {
    std::string out(static_cast<size_t>(len), '\0');
    if (openssh_bcrypt(pass.data(), pass.size(), reinterpret_cast<const unsigned char*>(salt.data()), salt.size(),
                       rounds, reinterpret_cast<unsigned char*>(out.data()), len) != 0) {
        return "refused";
    }
    return out;
}

TEST(OpensshBcrypt, AgreesWithPythonBcrypt) {
    const std::string python = pythonWithBcrypt();
    if (python.empty()) {
        // On a CI machine a missing module counts as a failure, so the comparison cannot silently
        // drop out there. Elsewhere the test is only skipped.
        EXPECT_FALSE(zyrtest::inCI()) << "python3 bcrypt is missing; scripts/install-deps.sh should have installed it";
        GTEST_SKIP() << "no python3 with bcrypt";
    }
    // The output lengths lie around the 32-byte block of bcrypt-pbkdf: 7 is part of one block, 33
    // needs a second, and 100 needs four. Key bytes are interleaved between the blocks, so with 33
    // bytes the first block fills every other position, and the 7-byte key is not a prefix of the
    // 33-byte one. The last password starts with a zero byte and has an explicit length, which
    // shows that it is not read as a C string.
    struct Case {
        std::string pass, salt;
        int rounds, len;
    } cases[] = {
        {"password", "salt", 4, 32},
        {"passphrase", std::string("\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0a\x0b\x0c\x0d\x0e\x0f\x10", 16), 16, 48},
        {"a", "onebyte", 2, 48},
        {std::string(100, 'x'), "longpass", 1, 64},
        {"odd", "lengths", 3, 7},
        {"odd", "lengths", 3, 33},
        {std::string("\x00\xff zero", 7), "s", 1, 100},
    };
    // The module warns about low round counts, which "-W ignore" silences. Its kdf takes the key
    // length before the rounds, so the script passes n and then r, although the fields arrive the
    // other way round.
    std::vector<std::string> argv = {python, "-W", "ignore", "-c",
                                     "import bcrypt,sys\n"
                                     "for c in sys.argv[1:]:\n"
                                     " p, s, r, n = c.split(',')\n"
                                     " print(bcrypt.kdf(bytes.fromhex(p), bytes.fromhex(s), int(n), int(r)).hex())\n"};
    for (const Case& c : cases) {
        // Hex keeps zero bytes and commas out of the argument. The first case becomes
        // "70617373776f7264,73616c74,4,32".
        argv.push_back(toHex(c.pass) + "," + toHex(c.salt) + "," + std::to_string(c.rounds) + "," +
                       std::to_string(c.len));
    }
    const auto r = zyrtest::runCommand(argv);
    ASSERT_EQ(0, r.status) << r.err;
    size_t at = 0;
    for (const Case& c : cases) {
        // Each output line belongs to the case at the same position. A 32-byte key is 64 digits
        // long, so the second line starts at offset 65.
        const size_t nl = r.out.find('\n', at);
        ASSERT_NE(std::string::npos, nl);
        EXPECT_EQ(r.out.substr(at, nl - at), toHex(kdf(c.pass, c.salt, c.rounds, c.len)))
            << c.rounds << " rounds, " << c.len << " bytes";
        at = nl + 1;
    }
}

TEST(OpensshBcrypt, RefusesParametersThatWouldWeakenOrExhaust) {
    // Zero rounds would make the key independent of the passphrase.
    std::string out(48, '\x55');
    const unsigned char salt[4] = {1, 2, 3, 4};
    struct Case {
        int rounds;
        size_t saltlen;
        int len;
    } cases[] = {{0, 4, 48}, {-1, 4, 48}, {OPENSSH_BCRYPT_MAX_ROUNDS + 1, 4, 48}, {16, 0, 48},
                 {16, 4, 0}, {16, 4, -5}, {16, 4, OPENSSH_BCRYPT_MAX_OUTPUT + 1}};
    for (const Case& c : cases) {
        // The last row asks for more bytes than the 48 in the buffer. That is acceptable only
        // because the length is checked before anything is written.
        EXPECT_EQ(
            -1, openssh_bcrypt("pw", 2, salt, c.saltlen, c.rounds, reinterpret_cast<unsigned char*>(out.data()), c.len))
            << c.rounds << "/" << c.saltlen << "/" << c.len;
    }
    // The fill byte is still there after every refusal, so a refused call writes nothing at all. A
    // stopped derivation behaves differently: it clears the buffer.
    EXPECT_EQ(std::string(48, '\x55'), out);
}

TEST(OpensshBcrypt, AStoppedDerivationEndsAtOnceAndGivesNoKey) {
    const unsigned char salt[4] = {1, 2, 3, 4};
    std::string out(48, '\x55');
    StopAt stop{3};
    const kdf_stop asked = stop.stop();
    // With 1000 rounds the derivation is far from finished at the third question, so a count of
    // exactly 3 shows that it gave up there.
    EXPECT_EQ(
        -1, openssh_bcrypt_stoppable("pw", 2, salt, 4, 1000, reinterpret_cast<unsigned char*>(out.data()), 48, &asked));
    EXPECT_EQ(3, stop.asked);
    // The output is zeroed, not left at its fill byte, so no partly derived key remains. Callers
    // have to look at the return value, since an all-zero buffer is not a key.
    EXPECT_EQ(std::string(48, '\0'), out);
    // A stop that never answers "stop" leaves the key as it is without one.
    StopAt never{1 << 30};
    const kdf_stop unasked = never.stop();
    EXPECT_EQ(
        0, openssh_bcrypt_stoppable("pw", 2, salt, 4, 8, reinterpret_cast<unsigned char*>(out.data()), 48, &unasked));
    // The salt needs its explicit length to match the four-byte array above.
    EXPECT_EQ(out, kdf("pw", std::string("\x01\x02\x03\x04", 4), 8, 48));
    // Without this check the comparison would also hold if the stop were never consulted.
    EXPECT_GT(never.asked, 0);
}

TEST(Blowfish, UnsaltedExpansionIsTheStandardKeySchedule) {
    // The array has 25 bytes with its terminator; both sides are given 24, so the terminator is
    // not part of the key.
    const unsigned char key[] = "blowfish key of 24 bytes";
    BF_KEY reference;
    BF_set_key(&reference, 24, key);
    BlowfishContext* ctx = blowfish_make_context();
    // The expansion mixes the key into whatever state the context already holds. The initial state
    // must therefore be loaded first, or the result would depend on the earlier contents. A null
    // salt of length zero selects the plain schedule.
    blowfish_initkey(ctx);
    blowfish_expandkey(ctx, key, 24, nullptr, 0);
    uint32_t out[2];
    blowfish_encrypt(0x01234567u, 0x89abcdefu, out, ctx);
    // BF_encrypt works in place on two 32-bit words, the same form blowfish_encrypt takes, so byte
    // order plays no part in this comparison.
    BF_LONG data[2] = {0x01234567u, 0x89abcdefu};
    BF_encrypt(data, &reference);
    EXPECT_EQ(data[0], out[0]);
    EXPECT_EQ(data[1], out[1]);
    uint32_t back[2];
    blowfish_decrypt(out[0], out[1], back, ctx);
    EXPECT_EQ(0x01234567u, back[0]);
    EXPECT_EQ(0x89abcdefu, back[1]);
    blowfish_free_context(ctx);
}

TEST(Blowfish, Ssh2CipherModesMatchTheLibrary) {
    unsigned char key[16];
    unsigned char iv[8];
    for (int i = 0; i < 16; ++i) key[i] = static_cast<unsigned char>(i * 7 + 1);
    for (int i = 0; i < 8; ++i) iv[i] = static_cast<unsigned char>(0xA0 + i);
    std::string plain = "sixteen bytes!!!and eight";
    // The text has 25 characters and is filled with 7 dots to 32, because CBC handles whole blocks
    // of 8 bytes.
    plain.resize(32, '.');

    // CBC with big-endian words is the ordinary Blowfish CBC.
    BF_KEY reference;
    BF_set_key(&reference, 16, key);
    unsigned char ivCopy[8];
    // BF_cbc_encrypt overwrites the vector it is given, and the original is needed twice more for
    // the cipher under test.
    std::memcpy(ivCopy, iv, 8);
    std::string expected(plain.size(), '\0');
    BF_cbc_encrypt(reinterpret_cast<const unsigned char*>(plain.data()),
                   reinterpret_cast<unsigned char*>(expected.data()), static_cast<long>(plain.size()), &reference,
                   ivCopy, BF_ENCRYPT);
    ssh_cipher* c = blowfish_new(&ssh_blowfish_ssh2);
    c->vt->setkey(c, key);
    c->vt->setiv(c, iv);
    std::string buf = plain;
    c->vt->encrypt(c, buf.data(), static_cast<int>(buf.size()));
    EXPECT_EQ(toHex(expected), toHex(buf));
    // Encryption has moved the chaining value on to the last ciphertext block. Without setting the
    // vector again, the first block would decrypt wrongly.
    c->vt->setiv(c, iv);
    c->vt->decrypt(c, buf.data(), static_cast<int>(buf.size()));
    EXPECT_EQ(plain, buf);
    c->vt->free(c);

    // SDCTR: the key stream is the encryption of a big-endian counter, and
    // the counter carries from the low word into the high word.
    unsigned char key32[32];
    for (int i = 0; i < 32; ++i) key32[i] = static_cast<unsigned char>(i);
    BF_set_key(&reference, 32, key32);
    const unsigned char ctrIv[8] = {0, 0, 0, 1, 0xff, 0xff, 0xff, 0xff};
    ssh_cipher* ctr = blowfish_new(&ssh_blowfish_ssh2_ctr);
    ctr->vt->setkey(ctr, key32);
    ctr->vt->setiv(ctr, ctrIv);
    // Encrypting zero bytes yields the key stream itself, since the mode only XORs it onto the
    // data.
    std::string stream(16, '\0');
    ctr->vt->encrypt(ctr, stream.data(), 16);
    // The vector holds high word 1 and low word 0xffffffff. The first block uses it as it stands;
    // adding one wraps the low word to 0 and carries, which gives 2 and 0.
    const uint32_t counters[2][2] = {{1, 0xffffffffu}, {2, 0}};
    for (int b = 0; b < 2; ++b) {
        BF_LONG d[2] = {counters[b][0], counters[b][1]};
        BF_encrypt(d, &reference);
        // The library returns words, while the stream is bytes, so each word is written out with
        // its highest byte first.
        unsigned char be[8] = {static_cast<unsigned char>(d[0] >> 24), static_cast<unsigned char>(d[0] >> 16),
                               static_cast<unsigned char>(d[0] >> 8),  static_cast<unsigned char>(d[0]),
                               static_cast<unsigned char>(d[1] >> 24), static_cast<unsigned char>(d[1] >> 16),
                               static_cast<unsigned char>(d[1] >> 8),  static_cast<unsigned char>(d[1])};
        EXPECT_EQ(toHex(std::string(reinterpret_cast<char*>(be), 8)), toHex(stream.substr(8 * b, 8))) << b;
    }
    ctr->vt->free(ctr);
    EXPECT_EQ(2, ssh2_blowfish.nciphers);
    // SSH lists ciphers in order of preference, so the position of the counter mode matters as
    // well as its presence.
    EXPECT_EQ(&ssh_blowfish_ssh2_ctr, ssh2_blowfish.list[0]);
}

}  // namespace

#pragma GCC diagnostic pop
