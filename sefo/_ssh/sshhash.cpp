#include "sefo/_ssh/sshhash.h"

#include <cassert>
#include <cstdlib>
#include <new>
#include <utility>

#include <cryptopp/blake2.h>
#include <cryptopp/sha.h>

#include "sefo/_ssh/memory.h"

namespace {

// A hash object: the visible part with its sink first, then room for the
// library's state.
template <class Impl>
struct HashObject {
    ssh_hash visible;
    alignas(Impl) unsigned char storage[sizeof(Impl)];
    Impl& impl() { return *std::launder(reinterpret_cast<Impl*>(storage)); }
};

template <class Impl>
HashObject<Impl>* objectOf(ssh_hash* h) {
    return reinterpret_cast<HashObject<Impl>*>(h);
}

template <class Impl>
void hashWrite(BinarySink* bs, const void* data, size_t len) {
    ssh_hash* h = reinterpret_cast<ssh_hash*>(reinterpret_cast<char*>(bs) - offsetof(ssh_hash, binarysink_));
    objectOf<Impl>(h)->impl().Update(static_cast<const CryptoPP::byte*>(data), len);
}

template <class Impl>
ssh_hash* makeObject(const ssh_hashalg* alg, const Impl& impl) {
    auto* obj = static_cast<HashObject<Impl>*>(safemalloc(1, sizeof(HashObject<Impl>), 0));
    new (obj->storage) Impl(impl);
    obj->visible.vt = alg;
    obj->visible.binarysink_->write = hashWrite<Impl>;
    obj->visible.binarysink_->writefmtv = nullptr;
    obj->visible.binarysink_->binarysink_ = obj->visible.binarysink_;
    return &obj->visible;
}

template <class Impl>
void hashReset(ssh_hash* h) {
    objectOf<Impl>(h)->impl().Restart();
}

template <class Impl>
void hashCopyFrom(ssh_hash* dest, ssh_hash* src) {
    objectOf<Impl>(dest)->impl() = objectOf<Impl>(src)->impl();
}

template <class Impl>
void hashDigest(ssh_hash* h, unsigned char* out) {
    Impl& impl = objectOf<Impl>(h)->impl();
    impl.TruncatedFinal(out, h->vt->hlen);
}

template <class Impl>
void hashFree(ssh_hash* h) {
    HashObject<Impl>* obj = objectOf<Impl>(h);
    obj->impl().~Impl();  // the library's state blocks wipe themselves
    smemclr(obj, sizeof *obj);
    safefree(obj);
}

// ---- BLAKE2b ----

ssh_hash* blake2bNew(const ssh_hashalg* alg) {
    return makeObject(alg, CryptoPP::BLAKE2b(false, static_cast<unsigned>(alg->hlen)));
}

void blake2bDigest(ssh_hash* h, unsigned char* out) {
    // Variable-length objects carry their own digest length.
    CryptoPP::BLAKE2b& impl = objectOf<CryptoPP::BLAKE2b>(h)->impl();
    impl.TruncatedFinal(out, impl.DigestSize());
}

// ---- SHA-512 / SHA-384 ----

int sha512SwCache = -1;
const sha512_extra sha512SwExtra = {sha512_sw_available, &sha512SwCache};

ssh_hash* sha512SwNew(const ssh_hashalg* alg) {
    return makeObject(alg, CryptoPP::SHA512());
}

ssh_hash* sha384SwNew(const ssh_hashalg* alg) {
    return makeObject(alg, CryptoPP::SHA384());
}

}  // namespace

extern "C" {

const ssh_hashalg ssh_blake2b = {blake2bNew,
                                 hashReset<CryptoPP::BLAKE2b>,
                                 hashCopyFrom<CryptoPP::BLAKE2b>,
                                 blake2bDigest,
                                 hashFree<CryptoPP::BLAKE2b>,
                                 64,
                                 128,
                                 "BLAKE2b-64",
                                 nullptr,
                                 "BLAKE2b-64",
                                 nullptr};

const ssh_hashalg ssh_sha512_sw = {sha512SwNew,
                                   hashReset<CryptoPP::SHA512>,
                                   hashCopyFrom<CryptoPP::SHA512>,
                                   hashDigest<CryptoPP::SHA512>,
                                   hashFree<CryptoPP::SHA512>,
                                   64,
                                   128,
                                   "SHA-512",
                                   "unaccelerated",
                                   "SHA-512 (unaccelerated)",
                                   &sha512SwExtra};

const ssh_hashalg ssh_sha384_sw = {sha384SwNew,
                                   hashReset<CryptoPP::SHA384>,
                                   hashCopyFrom<CryptoPP::SHA384>,
                                   hashDigest<CryptoPP::SHA384>,
                                   hashFree<CryptoPP::SHA384>,
                                   48,
                                   128,
                                   "SHA-384",
                                   "unaccelerated",
                                   "SHA-384 (unaccelerated)",
                                   &sha512SwExtra};

const ssh_hashalg* const real_sha512_algs[] = {&ssh_sha512_sw, nullptr};
const ssh_hashalg* const real_sha384_algs[] = {&ssh_sha384_sw, nullptr};

const ssh_hashalg ssh_sha512 = {sha512_select,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                64,
                                128,
                                "SHA-512",
                                "dummy selector vtable",
                                "SHA-512 (dummy selector vtable)",
                                real_sha512_algs};

const ssh_hashalg ssh_sha384 = {sha512_select,
                                nullptr,
                                nullptr,
                                nullptr,
                                nullptr,
                                48,
                                128,
                                "SHA-384",
                                "dummy selector vtable",
                                "SHA-384 (dummy selector vtable)",
                                real_sha384_algs};

bool sha512_sw_available(void) {
    return true;
}

ssh_hash* sha512_select(const ssh_hashalg* alg) {
    const ssh_hashalg* const* list = static_cast<const ssh_hashalg* const*>(alg->extra);
    for (; *list != nullptr; ++list) {
        const sha512_extra* extra = static_cast<const sha512_extra*>((*list)->extra);
        if (*extra->cache < 0) {
            *extra->cache = extra->available() ? 1 : 0;
        }
        if (*extra->cache != 0) {
            return (*list)->new_(*list);
        }
    }
    assert(false && "no available SHA-512 implementation");
    std::abort();
}

ssh_hash* ssh_hash_new(const ssh_hashalg* alg) {
    return alg->new_(alg);
}

void ssh_hash_free(ssh_hash* h) {
    if (h != nullptr) {
        h->vt->free(h);
    }
}

void hash_simple(const ssh_hashalg* alg, ptrlen data, unsigned char* out) {
    ssh_hash* h = ssh_hash_new(alg);
    BinarySink_put_datapl(h->binarysink_, data);
    h->vt->digest(h, out);
    ssh_hash_free(h);
}

ssh_hash* blake2b_new_general(unsigned hashlen) {
    assert(hashlen >= 1 && hashlen <= 64);
    if (hashlen < 1 || hashlen > 64) {
        std::abort();
    }
    return makeObject(&ssh_blake2b, CryptoPP::BLAKE2b(false, hashlen));
}

}  // extern "C"
