// Start-up and clean-up of the PKI layer, PEM text shapes and key sizes of
// SefoPKIUtility.

#include <openssl/crypto.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "sefo/_ssh/uxsel.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoByteArrayUtility.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/_pki/SefoDERConverter.h"
#include "sefo/security/base/SefoKey.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"

namespace sefo::security::_pki {

// Counts the users of the PKI layer, writes DER as PEM text, dumps keys and measures EC and RSA
// keys. startupPKI and cleanupPKI share this counter and are meant to be called in pairs. PEM text
// comes from a SefoDERConverter through _getEncodedAsPEM, and queryPEM filters it when boundary
// lines or line breaks are unwanted. Key sizes take the key's encoding first and let a converter
// measure it. Buffer sizes are learnt by calling with a null buffer and catching
// SefoInsufficientBufferException, which carries the size needed.
uint32_t SefoPKIUtility::_PUTTY_AGENT_INITIALIZED = 0;

namespace {

const char* const CLAZZ = "sefo::security::_pki::SefoPKIUtility";

// Type numbers given to the converter with an encoding; they match cases 2 and 3 of
// SefoOpenSSLDERConverter::_toEVP_PKEY.
constexpr int KEY_INFO_PRIVATE = 2;
constexpr int KEY_INFO_PUBLIC = 3;
// Longest line queryPEM takes, line end not counted: 100 characters pass, the 101st throws.
constexpr size_t PEM_LINE_MAX = 100;

// A zeroed C-heap buffer that is wiped before it is freed: it may hold key
// encodings or PEM text of a private key.
struct WipedBuffer {
    unsigned char* data = nullptr;
    size_t size = 0;

    explicit WipedBuffer(size_t n) {
        // At least one byte is allocated, because calloc may return null for size 0 and that would
        // look like a failed allocation. size still records the 0 asked for.
        data = static_cast<unsigned char*>(std::calloc(n ? n : 1, 1));
        if (!data) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
        size = n;
    }
    // A copy would hold the same pointer, and both destructors would free it.
    WipedBuffer(const WipedBuffer&) = delete;
    WipedBuffer& operator=(const WipedBuffer&) = delete;
    ~WipedBuffer() {
        // OPENSSL_cleanse is used since a plain memset right before free may be optimised away.
        OPENSSL_cleanse(data, size);
        std::free(data);
    }
};

// Text handed out by the converter, wiped and freed on every path.
struct ConverterText {
    unsigned char* data = nullptr;
    size_t length = 0;
    ConverterText() = default;
    ConverterText(const ConverterText&) = delete;
    ConverterText& operator=(const ConverterText&) = delete;
    ~ConverterText() {
        // data is still null when createEncodedAsPEM throws before handing anything over. The text
        // is released with std::free, so it has to come from the C heap.
        if (data) {
            OPENSSL_cleanse(data, length);
            std::free(data);
        }
    }
};

// The size a producer asks for when given a null buffer of size 0, or 0 when
// it did not raise SefoInsufficientBufferException.
template <typename Producer>
size_t probeSize(Producer&& producer, bool& reported) {
    // reported separates a producer that asked for a size from one that returned normally with
    // nothing to write; both could otherwise read as 0. Exceptions of other types pass through to
    // the caller.
    reported = false;
    try {
        producer(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        reported = true;
        return static_cast<size_t>(e.getRequired());
    }
    return 0;
}

bool startsWithNoCase(const char* line, size_t length, const char* prefix) {
    // The collected line has no terminating NUL, so its length is tested before strncasecmp may
    // look at n characters.
    const size_t n = std::strlen(prefix);
    return length >= n && strncasecmp(line, prefix, n) == 0;
}

// The key's encoding in a wiped buffer, by the two-call size protocol.
std::unique_ptr<WipedBuffer> takeEncoding(const sefo::security::key::SefoKey& key, size_t& encodedLength) {
    // The flag is not examined here: a key that asks for no size leads to an empty buffer, and the
    // callers treat an encoded length of 0 as an error.
    bool reported = false;
    const size_t required = probeSize([&](void* b, size_t s) { key.getEncoded(b, s); }, reported);
    auto buffer = std::make_unique<WipedBuffer>(required);
    // required is the capacity and encodedLength what was really written; parsers must be given
    // the latter.
    encodedLength = key.getEncoded(required ? buffer->data : nullptr, required);
    return buffer;
}

void dumpKey(const sefo::security::key::SefoKey& key, const char* title, bool printBytes) {
    bool reported = false;
    const size_t required = probeSize([&](void* b, size_t s) { key.getEncoded(b, s); }, reported);
    // Unlike takeEncoding, a key that does not ask for a size is an error here, as there would be
    // nothing to dump.
    if (!reported) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
    }
    WipedBuffer buffer(required);
    const size_t length = key.getEncoded(buffer.data, required);
    if (printBytes) {
        sefo::io::_util::SefoByteArrayUtility::dumpAndDigest(title, buffer.data, length);
    } else {
        // Key material stays out of the output; the length tells enough.
        std::printf("%s\nlength=%zu (bytes shown in debug builds only)\n", title, length);
        // Pushes the text out of the stdio buffer at once, so it appears even if the process ends
        // abnormally soon after.
        std::fflush(stdout);
    }
}

}  // namespace

// Only the step from 0 to 1 runs uxsel_init; later calls just raise the counter. After three
// successful calls it stands at 3, and three cleanupPKI calls bring it back to 0. False means the
// call was not counted and needs no cleanup.
bool SefoPKIUtility::startupPKI() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "startup_putty_agent ...");
    if (_PUTTY_AGENT_INITIALIZED == 0) {
        uxsel_init();
        _PUTTY_AGENT_INITIALIZED = 1;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "startup_putty_agent done.");
        return true;
    }
    // One more increment would wrap to 0, and the layer would then look unused while it is in use.
    if (_PUTTY_AGENT_INITIALIZED == UINT32_MAX) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "startup_putty_agent aborted [too_much_init].");
        return false;
    }
    ++_PUTTY_AGENT_INITIALIZED;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "startup_putty_agent done [already_initialized].");
    return true;
}

void SefoPKIUtility::cleanupPKI() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "cleanup_putty_agent ...");
    // Decrementing 0 would wrap to UINT32_MAX and block further start-ups, so a surplus call
    // leaves the counter alone.
    if (_PUTTY_AGENT_INITIALIZED == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "startup_putty_agent aborted [usage_underflow].");
        return;
    }
    --_PUTTY_AGENT_INITIALIZED;
    if (_PUTTY_AGENT_INITIALIZED == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "cleanup_putty_agent done.");
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "startup_putty_agent skipped [stil_using].");
    }
}

size_t SefoPKIUtility::getEncodedAsPEM(int type, bool boundaryLines, bool lineBreaks, const void* der, size_t length,
                                       char* output, size_t size) {
    // The converter's text already has both, so it goes straight into the caller's buffer without
    // an intermediate copy.
    if (boundaryLines && lineBreaks) return _getEncodedAsPEM(type, der, length, output, size);

    bool reported = false;
    // With a null buffer _getEncodedAsPEM ends in the size exception after a full conversion, so
    // this path converts twice. Returning normally would break that contract, hence the internal
    // error.
    const size_t required =
        probeSize([&](void* b, size_t s) { _getEncodedAsPEM(type, der, length, static_cast<char*>(b), s); }, reported);
    if (!reported) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
    }
    // required includes the terminating NUL. The full text may be a private key, so it lives in a
    // buffer that is wiped.
    WipedBuffer full(required);
    const size_t fullLength = _getEncodedAsPEM(type, der, length, reinterpret_cast<char*>(full.data), full.size);
    // queryPEM throws its own size exception, so the caller learns the size of the filtered text
    // and not that of the full one.
    return queryPEM(reinterpret_cast<const char*>(full.data), fullLength, boundaryLines, lineBreaks, output, size);
}

// Converts first and checks the room afterwards, since the text's length is known only then.
// Asking for the size therefore needs valid DER too.
size_t SefoPKIUtility::_getEncodedAsPEM(int type, const void* der, size_t length, char* output, size_t size) {
    std::unique_ptr<SefoDERConverter> converter(SefoDERConverter::createInstance());
    ConverterText text;
    text.data = converter->createEncodedAsPEM(type, der, length, &text.length);
    // One extra byte is for the NUL, which the returned length leaves out: a text of 120
    // characters needs a size of 121 and returns 120. A null output counts as a size question.
    if (output && size >= text.length + 1) {
        std::memcpy(output, text.data, text.length);
        output[text.length] = '\0';
        return text.length;
    }
    throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__, text.length + 1,
                                                     "The given length is insufficient or the given buffer is null.");
}

// Copies PEM text line by line in one pass, leaving out boundary lines or line breaks as asked. It
// keeps counting after the output is full, so the exception can name the exact size. The output is
// complete only on a normal return; after an exception it may hold the first lines.
size_t SefoPKIUtility::queryPEM(const char* text, size_t length, bool boundaryLines, bool lineBreaks, char* output,
                                size_t size) {
    if (!text) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);

    // Holds the current line until its end is seen, since only then is it known whether it is a
    // boundary line.
    char line[PEM_LINE_MAX];
    size_t lineLength = 0;
    bool begun = false;
    bool ended = false;
    // Turns false once something did not fit and stays so; otherwise a shorter later line could be
    // written after a gap.
    bool usable = output != nullptr;
    char* out = output;
    size_t remaining = size;
    size_t total = 0;

    auto emit = [&](const char* bytes, size_t n) {
        if (usable && remaining >= n) {
            std::memcpy(out, bytes, n);
            out += n;
            remaining -= n;
            if (lineBreaks) {
                // The line fitted exactly but its line break does not: 64 characters into 64 free
                // bytes end here.
                if (remaining == 0) {
                    usable = false;
                } else {
                    *out++ = '\n';
                    --remaining;
                }
            }
        } else {
            usable = false;
        }
        // Counted whether or not it was written. A 64-character line adds 65 with line breaks and
        // 64 without, where the lines simply run together.
        total += n + (lineBreaks ? 1 : 0);
    };

    for (size_t i = 0; i < length && text[i] != '\0'; ++i) {
        const char c = text[i];
        // Dropping '\r' makes CRLF and LF input give the same output.
        if (c == '\r') continue;
        // A line is handled only on reaching its '\n', so the END line needs one as well.
        if (c != '\n') {
            if (lineLength == PEM_LINE_MAX) {
                // A throw skips the wipe after the loop, so the error exits within it wipe the
                // line themselves.
                OPENSSL_cleanse(line, sizeof line);
                throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                              "A length of a line is over as PEM format.");
            }
            line[lineLength++] = c;
            continue;
        }
        bool boundary = false;
        if (startsWithNoCase(line, lineLength, "-----BEGIN ")) {
            // begun is not reset by an END line, so the text may hold just one PEM block.
            if (begun) {
                OPENSSL_cleanse(line, sizeof line);
                throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "Unexpected starting header was found.");
            }
            begun = true;
            boundary = true;
        } else if (startsWithNoCase(line, lineLength, "-----END ")) {
            // Refuses an END line without a BEGIN before it, and a second END. The labels of the
            // two lines are not compared.
            if (!begun || ended) {
                OPENSSL_cleanse(line, sizeof line);
                throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "Unexpected ending header was found.");
            }
            ended = true;
            boundary = true;
        }
        // Boundary lines are checked even when they are not copied, so the structure is validated
        // with either setting.
        if (!boundary || boundaryLines) emit(line, lineLength);
        lineLength = 0;
    }
    // The body lines of a private key are key material.
    OPENSSL_cleanse(line, sizeof line);

    if (!begun || !ended) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "Unexpected finish of PEM parsing was found.");
    }
    // usable covers the lines only; the NUL needs a byte of its own. When size equals total
    // everything was written, yet the call still throws and asks for total + 1.
    if (usable && size >= total + 1) {
        *out = '\0';
        return total;
    }
    throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__, total + 1);
}

void SefoPKIUtility::dumpPublicKey(const sefo::security::key::SefoPublicKey& key) {
    dumpKey(key, "Dump Public Key", true);
}

// NDEBUG decides at compile time whether the bytes are printed. The encoding is fetched in both
// builds, so a key that cannot be encoded fails in both.
void SefoPKIUtility::dumpPrivateKey(const sefo::security::key::SefoPrivateKey& key) {
#ifdef NDEBUG
    dumpKey(key, "Dump Private Key", false);
#else
    dumpKey(key, "Dump Private Key", true);
#endif
}

size_t SefoPKIUtility::getECurveSize(const sefo::security::key::SefoPrivateKey& key) {
    return _getECurveSize(KEY_INFO_PRIVATE, key);
}

size_t SefoPKIUtility::getECurveSize(const sefo::security::key::SefoPublicKey& key) {
    return _getECurveSize(KEY_INFO_PUBLIC, key);
}

size_t SefoPKIUtility::_getECurveSize(int keyInfoType, const sefo::security::key::SefoKey& key) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_size ...");
    // The guard logs each exit by exception, such as one from the converter. The empty-encoding
    // branch writes its own message and sets this flag so that the failure is not logged twice.
    bool emptyLogged = false;
    sefo::_rt::SefoScopeGuard undo([&] {
        if (!emptyLogged) _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_size aborted [exception]");
    });
    size_t encodedLength = 0;
    auto encoding = takeEncoding(key, encodedLength);
    // Checked here so that the converter is not handed zero bytes.
    if (encodedLength == 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_size aborted [run_time_exception]");
        emptyLogged = true;
        throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
    }
    std::unique_ptr<SefoDERConverter> converter(SefoDERConverter::createInstance());
    const size_t bits = converter->getECurveSize(keyInfoType, encoding->data, encodedLength);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_size done (%zu).", bits);
    // Must come before the return, or the guard would log a success as aborted.
    undo.dismiss();
    return bits;
}

size_t SefoPKIUtility::getECSigSize(const sefo::security::key::SefoPrivateKey& key) {
    // Refuses other algorithms before the key is encoded. Without it an Ed25519 or X25519 key
    // would get a size, because the curve query knows those curves too.
    if (!isECKeyAlg(key.getAlgorithm())) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    // The overload for a bit count rounds up to whole bytes: a 521-bit curve gives 528, a 256-bit
    // one stays 256.
    return getECSigSize(_getECurveSize(KEY_INFO_PRIVATE, key));
}

size_t SefoPKIUtility::getECSigSize(const sefo::security::key::SefoPublicKey& key) {
    if (!isECKeyAlg(key.getAlgorithm())) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    return getECSigSize(_getECurveSize(KEY_INFO_PUBLIC, key));
}

// No algorithm test is made on the key object; the converter judges by the encoded key, and
// SefoOpenSSLDERConverter throws for one that is not RSA.
size_t SefoPKIUtility::getRSASigSize(const sefo::security::key::SefoPrivateKey& key) {
    return _getRSASigSize(KEY_INFO_PRIVATE, key);
}

size_t SefoPKIUtility::getRSASigSize(const sefo::security::key::SefoPublicKey& key) {
    return _getRSASigSize(KEY_INFO_PUBLIC, key);
}

// Follows the same path as _getECurveSize, but without log lines and hence without a guard.
size_t SefoPKIUtility::_getRSASigSize(int keyInfoType, const sefo::security::key::SefoKey& key) {
    size_t encodedLength = 0;
    auto encoding = takeEncoding(key, encodedLength);
    if (encodedLength == 0) throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
    std::unique_ptr<SefoDERConverter> converter(SefoDERConverter::createInstance());
    // SefoOpenSSLDERConverter answers with the bit length of the modulus, such as 3072, and the
    // value is passed on unchanged.
    return converter->getRSASignatureSize(keyInfoType, encoding->data, encodedLength);
}

}  // namespace sefo::security::_pki
