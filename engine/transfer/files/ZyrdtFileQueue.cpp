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

size_t ZyrdtFileQueue::offerRun(const std::vector<ZyrdtFileRef>& files, size_t from) {
    if (from >= files.size()) return 0;
    for (size_t i = from; i < files.size(); ++i)
        if (!files[i]) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return _files.offerRun(files.size() - from, [&](size_t i) {
        ZyrdtFile* file = files[from + i].get();
        file->retain();
        return std::pair<ZyrdtFile*, uint64_t>(file, file->getFileSize());
    });
}

}  // namespace _zyr::driver::transfer
