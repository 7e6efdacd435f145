#include "sefo/io/SefoFileUtility.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoRandomAccessFile.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo {
namespace io {
namespace _util {

namespace {

const char* const CLAZZ = "sefo::io::SefoFileUtility";
constexpr int64_t CHUNK = 8192;

struct FreeDeleter {
    void operator()(uint8_t* p) const { std::free(p); }
};

}  // namespace

uint8_t* SefoFileUtility::readFully(const SefoFile& file, uint64_t* length) {
    if (length == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);

    std::unique_ptr<SefoRandomAccessFile> in(SefoRandomAccessFile::createInstance(file, "r", 0));
    const int64_t size = in->length();
    const uint64_t wanted = size > 0 ? static_cast<uint64_t>(size) : 0;
    if (wanted > SIZE_MAX) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());

    // One byte at least, so that an empty file still yields a buffer to free.
    std::unique_ptr<uint8_t, FreeDeleter> buffer(
        static_cast<uint8_t*>(std::malloc(wanted > 0 ? static_cast<size_t>(wanted) : 1)));
    if (!buffer) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());

    // Pieces of at most 8,192 bytes go straight into place; a file that
    // shrank meanwhile leaves zeros after what was read.
    uint64_t done = 0;
    while (done < wanted) {
        const uint64_t missing = wanted - done;
        const int64_t ask = missing < static_cast<uint64_t>(CHUNK) ? static_cast<int64_t>(missing) : CHUNK;
        const int64_t got = in->_read(buffer.get() + done, ask);
        if (got <= 0) break;
        done += static_cast<uint64_t>(got);
    }
    if (done < wanted) std::memset(buffer.get() + done, 0, static_cast<size_t>(wanted - done));

    *length = done;
    in.reset();
    return buffer.release();
}

}  // namespace _util
}  // namespace io
}  // namespace sefo
