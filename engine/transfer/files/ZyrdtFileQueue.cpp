#include "engine/transfer/files/ZyrdtFileQueue.h"

#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::ZyrdtFileQueue";
}

ZyrdtFileQueue::~ZyrdtFileQueue() {
    _files.drain([](ZyrdtFile* file) { file->release(); });
}

bool ZyrdtFileQueue::offer(ZyrdtFile* file) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    file->retain();
    if (_files.offer(file, file->getFileSize())) return true;
    file->release();
    return false;
}

}  // namespace _zyr::driver::transfer
