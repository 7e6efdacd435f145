// The hash descriptors against published digests.
#include <gtest/gtest.h>

#include <string>

#include "sefo/_ssh/sshhash.h"
#include "testsupport/RunCommand.h"

namespace {

using zyrtest::toHex;

// The string is sized to the algorithm's digest length first, so hash_simple writes straight into
// its storage. The hex form has two characters per byte: 64 bytes of BLAKE2b become 128
// characters.
std::string digestOf(const ssh_hashalg* alg, const std::string& data) {
    std::string out(alg->hlen, '\0');
    hash_simple(alg, ptrlen{data.data(), data.size()}, reinterpret_cast<unsigned char*>(out.data()));
    return toHex(out);
}

TEST(SshHash, PublishedDigests) {
    EXPECT_EQ(
        "786a02f742015903c6c6fd852552d272912f4740e15847618a86e217f71f5419d25e1031afee585313896444934eb04b903a685b"
        "1448b755d56f701afe9be2ce",
        digestOf(&ssh_blake2b, ""));
    EXPECT_EQ(
        "ba80a53f981c4d0d6a2797b69f12f6e94c212f14685ac4b74b12bb6fdbffa2d17d87c5392aab792dc252d5de4533cc9518d38a"
        "a8dbf1925ab92386edd4009923",
        digestOf(&ssh_blake2b, "abc"));
    EXPECT_EQ(
        "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a2192992a274fc1a836ba3c23a3feebbd454d44"
        "23643ce80e2a9ac94fa54ca49f",
        digestOf(&ssh_sha512, "abc"));
    EXPECT_EQ("cb00753f45a35e8bb5a03d699ac65007272c32ab0eded1631a8b605a43ff5bed8086072ba1e7cc2358baeca134c825a7",
              digestOf(&ssh_sha384, "abc"));
}

TEST(SshHash, SelectorsHandOutTheRealImplementation) {
    ssh_hash* h = ssh_hash_new(&ssh_sha384);
    // The object carries another descriptor than the one asked for, so identity is checked against
    // the implementation, not against ssh_sha384.
    EXPECT_EQ(&ssh_sha384_sw, h->vt);
    EXPECT_STREQ("SHA-384 (unaccelerated)", h->vt->text_name);
    ssh_hash_free(h);
}

TEST(SshHash, PiecewiseWritesAndCopiesKeepTheState) {
    std::string data;
    // 385 bytes, the sum of the chunk sizes below; the two must change together.
    for (int i = 0; i < 1 + 127 + 128 + 129; ++i) {
        data.push_back(static_cast<char>(i * 31));
    }
    const std::string whole = digestOf(&ssh_blake2b, data);
    ssh_hash* h = ssh_hash_new(&ssh_blake2b);
    size_t at = 0;
    // BLAKE2b works in 128-byte blocks. The running totals 1, 128, 256 and 385 leave a block
    // partly filled, fill it exactly, add a whole one and then cross a boundary.
    for (size_t chunk : {1u, 127u, 128u, 129u}) {
        BinarySink_put_data(h->binarysink_, data.data() + at, chunk);
        at += chunk;
    }
    ssh_hash* copy = ssh_hash_new(&ssh_blake2b);
    // Copied before either digest is taken: finishing h first would show in b if the two shared
    // state.
    copy->vt->copyfrom(copy, h);
    std::string a(64, '\0');
    std::string b(64, '\0');
    h->vt->digest(h, reinterpret_cast<unsigned char*>(a.data()));
    copy->vt->digest(copy, reinterpret_cast<unsigned char*>(b.data()));
    EXPECT_EQ(whole, toHex(a));
    EXPECT_EQ(whole, toHex(b));
    ssh_hash_free(h);
    ssh_hash_free(copy);
}

// BLAKE2b mixes the digest length into its starting state, so a 20-byte digest is no prefix of the
// 64-byte one and needs its own reference value.
TEST(SshHash, ShortBlake2bDigestsHaveTheirOwnParameterBlock) {
    const auto r = zyrtest::runCommand(
        {"python3", "-c", "import hashlib;print(hashlib.blake2b(b'abc', digest_size=20).hexdigest())"});
    ASSERT_EQ(0, r.status) << r.err;
    ssh_hash* h = blake2b_new_general(20);
    BinarySink_put_data(h->binarysink_, "abc", 3);
    std::string out(20, '\0');
    h->vt->digest(h, reinterpret_cast<unsigned char*>(out.data()));
    ssh_hash_free(h);
    // Keeps the 40 hex digits and drops the newline that print adds.
    EXPECT_EQ(r.out.substr(0, 40), toHex(out));
}

}  // namespace
