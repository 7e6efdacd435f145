#include "sefo/lang/SefoStringBytesConverter.h"

#include <new>

#include "sefo/lang/SefoStringBytesGeneralConverter.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::lang::_sbconv {

std::mutex SefoStringBytesConverter::MUTEX_;
SefoStringBytesConverter* SefoStringBytesConverter::CACHE_ = nullptr;

SefoStringBytesConverter::~SefoStringBytesConverter() = default;

SefoStringBytesConverter* SefoStringBytesConverter::getInstance() {
    {
        std::lock_guard<std::mutex> guard(MUTEX_);
        if (CACHE_ != nullptr) {
            return CACHE_;
        }
        CACHE_ = new (std::nothrow) SefoStringBytesGeneralConverter();
        if (CACHE_ != nullptr) {
            return CACHE_;
        }
    }
    // Thrown after the mutex has been released.
    throw sefo::_rt::SefoStdException("sefo::lang::_sbconv::SefoStringBytesConverter", __LINE__, std::bad_alloc());
}

}  // namespace sefo::lang::_sbconv
