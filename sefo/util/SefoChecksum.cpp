/*
 * Makes CRC-32 and Adler-32 objects by name and returns their digest as a 32-bit number.
 * createInstance checks the name, gets a hash object from _make and moves it into the new
 * checksum, whose base class takes the name and the hash. getValue later draws four bytes from
 * that hash and uses the stored name to decide on their order.
 */
#include "sefo/util/SefoChecksum.h"

#include <strings.h>

#include <memory>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoHashTransformation.h"
#include "sefo/security/base/SefoDigestException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"

namespace sefo::util::hash {

// Initialisers of static objects in other source files may run before these strings are built, so
// they must not rely on them.
const std::string SefoChecksum::CRC32("CRC32");
const std::string SefoChecksum::Adler32("Adler32");

namespace {

constexpr const char* kClazz = "sefo::util::hash::SefoChecksum";

}  // namespace

SefoChecksum::SefoChecksum(const std::string& algorithm,
                           std::unique_ptr<sefo::security::_hash::SefoHashTransformation> hash)
    : SefoHashFront(kClazz, algorithm, std::move(hash)) {}

bool SefoChecksum::_validateAlgorithm(const std::string& algorithm) {
    return ::strcasecmp(algorithm.c_str(), CRC32.c_str()) == 0 || ::strcasecmp(algorithm.c_str(), Adler32.c_str()) == 0;
}

bool SefoChecksum::isSupported(const std::string& algorithm) {
    return _validateAlgorithm(algorithm);
}

bool SefoChecksum::_requireOrderConversion(const std::string& algorithm) {
    return ::strcasecmp(algorithm.c_str(), Adler32.c_str()) == 0;
}

SefoChecksum* SefoChecksum::createInstance(const std::string& algorithm) {
    if (!_validateAlgorithm(algorithm)) {
        throw sefo::security::SefoNoSuchAlgorithmException(kClazz, __LINE__, "Unknown algorithm for checksum.");
    }
    // The name check comes first, so _make is reached only with the two algorithms whose digest
    // getValue can read.
    std::unique_ptr<sefo::security::_hash::SefoHashTransformation> hash = _make(kClazz, algorithm);
    try {
        return new SefoChecksum(algorithm, std::move(hash));
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

uint32_t SefoChecksum::getChecksumLength() const {
    return _transformation().getDigestLength();
}

uint32_t SefoChecksum::getValue() {
    sefo::security::_hash::SefoHashTransformation& hash = _transformation();
    unsigned char bytes[4] = {0, 0, 0, 0};
    uint64_t written = 0;
    try {
        written = hash.digest(bytes, sizeof(bytes));
    } catch (const sefo::security::SefoDigestException& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, const_cast<sefo::security::SefoDigestException*>(&e));
    }
    if (written != 4) {
        _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(kClazz, __LINE__);
    }
    // Bytes as a native little-endian number; Adler-32 is written most
    // significant byte first, so its order is turned round.
    uint32_t value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                     static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    // For "abc" Adler-32 delivers the bytes 02 4d 01 27, put together above as 0x27014d02 and
    // swapped here to 0x024d0127. CRC-32 delivers c2 41 24 35, which already gives 0x352441c2 and
    // must not be swapped.
    if (_requireOrderConversion(getAlgorithm())) {
        value = __builtin_bswap32(value);
    }
    return value;
}

}  // namespace sefo::util::hash
