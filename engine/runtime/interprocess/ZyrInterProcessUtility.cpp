#include "engine/runtime/interprocess/ZyrInterProcessUtility.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "sefo/io/SefoSharedMemoryObject.h"
#include "sefo/io/SefoSharedMemoryObjectCreationParameters.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/string.h"

namespace _zyr::ipc {

namespace {

const char* const CLAZZ = "_zyr::ipc::ZyrInterProcessUtility";

// Fresh names tried before giving up on creating a block.
constexpr int CREATE_ATTEMPTS = 16;

// Fills the buffer from the kernel's random source; 0 or an error number.
int randomBytes(unsigned char* out, size_t length) {
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::getrandom(out + done, length - done, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<size_t>(n);
    }
    return 0;
}

}  // namespace

std::string ZyrInterProcessUtility::generateSharedName(const std::string& name, const std::string& base,
                                                       bool generate) {
    if (generate) {
        if (!name.empty()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, 38);
        // 128 bits from the CSPRNG in one request: names drawn at the same
        // moment by different processes do not collide.
        unsigned char bytes[16];
        const int error = randomBytes(bytes, sizeof bytes);
        if (error != 0) throw sefo::_rt::SefoStdException(CLAZZ, 61, error);
        static const char HEX[] = "0123456789ABCDEF";
        std::string result;
        result.reserve(base.size() + 1 + 32);
        result.append(base);
        result.push_back('_');
        for (unsigned char b : bytes) {
            result.push_back(HEX[b >> 4]);
            result.push_back(HEX[b & 0x0F]);
        }
        return result;
    }
    if (name.empty()) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, 42);
    if (name.size() < base.size() || sefo::_rt::tcsncasecmp(name.c_str(), base.c_str(), base.size()) != 0) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, 48);
    }
    return std::string();
}

sefo::io::SefoSharedMemoryObject* ZyrInterProcessUtility::createSharedMemoryObject(const std::string& base,
                                                                                   uint64_t size, std::string& name) {
    return _createSharedMemoryObject([&base]() { return generateSharedName(std::string(), base, true); }, size, name);
}

sefo::io::SefoSharedMemoryObject* ZyrInterProcessUtility::_createSharedMemoryObject(
    const std::function<std::string()>& nextName, uint64_t size, std::string& name) {
    sefo::io::param::SefoSharedMemoryObjectCreationParameters params;
    params.setReadWrite(true);
    params.setCreateIfNotFound(true);
    params.setFailIfAlreadyExists(true);
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        std::string candidate = nextName();
        try {
            sefo::io::SefoSharedMemoryObject* object =
                sefo::io::SefoSharedMemoryObject::createInstance(candidate, params, size);
            name = std::move(candidate);
            return object;
        } catch (const sefo::_rt::SefoStdException& e) {
            if (e.getErrorCode() != EEXIST) throw;
        }
    }
    throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, EEXIST);
}

}  // namespace _zyr::ipc
