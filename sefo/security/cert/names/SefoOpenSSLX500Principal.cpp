/*
 * Keeps an X.500 name in two forms that must agree: an OpenSSL X509_NAME owned by this object and
 * the encoded bytes stored through the base class. Creation from an X509_NAME, copying, assignment
 * and cloning all end in _loadFromName, which duplicates the name, encodes it and derives the
 * display text. Creation from bytes ends in _loadFromDER, which stores the given bytes and decodes
 * them. equals then works on the X509_NAME alone.
 */
#include "sefo/security/cert/names/SefoOpenSSLX500Principal.h"

#include <openssl/bio.h>
#include <openssl/buffer.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/SefoDERConverter.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace sefo::security::_pki::openssl {

namespace {

constexpr const char* CLAZZ = "sefo::security::_pki::openssl::SefoOpenSSLX500Principal";

// Largest DER Name accepted from bytes.
constexpr size_t MAX_ENCODED_NAME_LENGTH = 64 * 1024;

struct FreeBlock {
    void operator()(void* p) const noexcept { std::free(p); }
};

// The whole name in RFC 4514 form, in encoded order. Used for names made
// only of attributes that the short display form leaves out (for example
// domain components), so that such a name never shows as empty.
std::string fullName(const X509_NAME* name) {
    // Starts from the RFC 2253 flags, takes out the reversed order and the compact separators, and
    // puts in ", " and " + ". A name encoded as DC=org then DC=example prints as "DC=org,
    // DC=example" and not as "DC=example,DC=org".
    constexpr unsigned long FLAGS = (XN_FLAG_RFC2253 & ~(XN_FLAG_DN_REV | XN_FLAG_SEP_MASK)) | XN_FLAG_SEP_CPLUS_SPC;
    std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), &BIO_free);
    if (!out) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    if (X509_NAME_print_ex(out.get(), name, 0, FLAGS) < 0) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    BUF_MEM* memory = nullptr;
    BIO_get_mem_ptr(out.get(), &memory);
    if (memory == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    // The memory belongs to the BIO and has no terminating NUL, so the text is copied by length
    // before out is freed.
    return std::string(memory->data, memory->length);
}

}  // namespace

SefoOpenSSLX500Principal* SefoOpenSSLX500Principal::createInstance(const X509_NAME* name) {
    // The nothrow form lets a failed allocation be reported as SefoStdException, like the other
    // failures here.
    auto* principal = new (std::nothrow) SefoOpenSSLX500Principal();
    if (principal == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    {
        // The object is complete before it is loaded, so if the load throws, the guard deletes it
        // and its destructor frees a name already taken. dismiss comes last, once nothing can fail
        // any more.
        sefo::_rt::SefoScopeGuard undo([&] { delete principal; });
        principal->_loadFromName(name);
        undo.dismiss();
    }
    return principal;
}

SefoOpenSSLX500Principal* SefoOpenSSLX500Principal::createInstance(const void* der, size_t length) {
    auto* principal = new (std::nothrow) SefoOpenSSLX500Principal();
    if (principal == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    {
        sefo::_rt::SefoScopeGuard undo([&] { delete principal; });
        principal->_loadFromDER(der, length);
        undo.dismiss();
    }
    return principal;
}

SefoOpenSSLX500Principal::SefoOpenSSLX500Principal(const X509_NAME* name) {
    _loadFromName(name);
}

SefoOpenSSLX500Principal::SefoOpenSSLX500Principal(const void* der, size_t length) {
    _loadFromDER(der, length);
}

SefoOpenSSLX500Principal::SefoOpenSSLX500Principal(const SefoOpenSSLX500Principal& other) {
    _copyInDeep(other);
    // The X509_NAME is duplicated and never shared, since each object frees its own. A source
    // without a name makes the load throw.
    _loadFromName(other._x509Name);
}

SefoOpenSSLX500Principal& SefoOpenSSLX500Principal::operator=(const SefoOpenSSLX500Principal& other) {
    // Without this test, assigning an object to itself would free the very name that is about to
    // be copied.
    if (this != &other) {
        X509_NAME_free(_x509Name);
        _x509Name = nullptr;
        _copyInDeep(other);
        _loadFromName(other._x509Name);
    }
    return *this;
}

SefoOpenSSLX500Principal::~SefoOpenSSLX500Principal() {
    X509_NAME_free(_x509Name);
}

sefo::security::auth::x500::SefoX500Principal* SefoOpenSSLX500Principal::createClone() const {
    auto* clone = new (std::nothrow) SefoOpenSSLX500Principal();
    if (clone == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    {
        sefo::_rt::SefoScopeGuard undo([&] { delete clone; });
        clone->_copyInDeep(*this);
        clone->_loadFromName(_x509Name);
        undo.dismiss();
    }
    return clone;
}

bool SefoOpenSSLX500Principal::equals(const SefoX500Principal& other) const {
    // A principal of another class is unequal here even when it holds the same name;
    // SefoOpenSSLX500NameComparator compares across classes.
    const auto* that = dynamic_cast<const SefoOpenSSLX500Principal*>(&other);
    if (that == nullptr || _x509Name == nullptr || that->_x509Name == nullptr) {
        return false;
    }
    // X509_NAME_cmp answers 0 for equal names; an error inside it counts as
    // unequal.
    return X509_NAME_cmp(_x509Name, that->_x509Name) == 0;
}

void SefoOpenSSLX500Principal::_loadFromName(const X509_NAME* name) {
    // The duplicate is made before the old name is freed, so a failure here leaves the old name in
    // place. A null name is treated like a failed duplication.
    X509_NAME* copy = name == nullptr ? nullptr : X509_NAME_dup(name);
    if (copy == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    X509_NAME_free(_x509Name);
    _x509Name = copy;
    // With a null target i2d only reports the size. Even a name with no attributes takes two
    // bytes, so zero or less means an error and not an empty name.
    const int length = i2d_X509_NAME(_x509Name, nullptr);
    if (length <= 0) {
        X509_NAME_free(_x509Name);
        _x509Name = nullptr;
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    std::unique_ptr<unsigned char, FreeBlock> buffer(static_cast<unsigned char*>(std::calloc(length, 1)));
    if (!buffer) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    // i2d moves the pointer it is given past the written bytes, so it gets a copy and buffer keeps
    // the start of the encoding.
    unsigned char* cursor = buffer.get();
    const int written = i2d_X509_NAME(_x509Name, &cursor);
    if (written <= 0) {
        X509_NAME_free(_x509Name);
        _x509Name = nullptr;
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    _store(buffer.get(), static_cast<uint64_t>(written));

    // Clears the old text first, so that a converter failure below cannot leave a display name
    // belonging to an earlier value.
    _setName(std::string());
    std::unique_ptr<sefo::security::_pki::SefoDERConverter> converter(
        sefo::security::_pki::SefoDERConverter::createInstance());
    std::string display = converter->getX500Name(buffer.get(), static_cast<size_t>(written));
    // The entry count separates two reasons for an empty text: a name with no attributes stays
    // empty, while one whose attributes the short form leaves out is printed in full.
    if (display.empty() && X509_NAME_entry_count(_x509Name) > 0) {
        display = fullName(_x509Name);
    }
    _setName(std::move(display));
}

void SefoOpenSSLX500Principal::_loadFromDER(const void* der, size_t length) {
    // 65536 bytes are still accepted and 65537 are not. The limit also keeps the cast of length to
    // long below within range.
    if (der == nullptr || length == 0 || length > MAX_ENCODED_NAME_LENGTH) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    // The bytes are stored as given and not encoded anew, so the stored form is the caller's own.
    // This happens before decoding, so a caller of this method must discard the object if it
    // throws, as createInstance does.
    _store(der, length);
    const auto* cursor = static_cast<const unsigned char*>(der);
    X509_NAME* name = d2i_X509_NAME(nullptr, &cursor, static_cast<long>(length));
    if (name == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    X509_NAME_free(_x509Name);
    _x509Name = name;
}

}  // namespace sefo::security::_pki::openssl
