#include "engine/transfer/initiator/ZyrdtiWorkingFileMap.h"

#include <typeinfo>

#include "engine/transfer/initiator/output/ZyrdiTransferOutputListener.h"
#include "engine/transfer/initiator/output/ZyrdtiFileReport.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiWorkingFileMap";

class Report : public ZyrdtWorkingFileMap::DumpReport {
public:
    explicit Report(ZyrdiTransferOutputListener& listener) : _listener(listener) {}

    void ended(const ZyrdtFile& base, uint8_t state) override {
        const auto& file = static_cast<const ZyrdtiFile&>(base);
        const ZyrdtiFileReport::Names& names = file.getNames();
        if (state == ZyrdtiFile::STATE_COMPLETED_) {
            ZyrdtiFileReport::completed(_listener, file, names, file.getReason());
        } else if (state == ZyrdtiFile::STATE_REJECTED_) {
            ZyrdtiFileReport::rejected(_listener, file, names, file.getReason());
        } else {
            ZyrdtiFileReport::error(_listener, file, names, file.getReason());
        }
    }
    void waiting(const ZyrdtFile& base, const char* status) override {
        const auto& file = static_cast<const ZyrdtiFile&>(base);
        ZyrdtiFileReport::waiting(_listener, file, file.getNames(), status);
    }
    void omitted(uint64_t count) override { _listener.onFileOmitted(count); }

private:
    ZyrdiTransferOutputListener& _listener;
};
}  // namespace

ZyrdtiWorkingFileMap::~ZyrdtiWorkingFileMap() = default;

void ZyrdtiWorkingFileMap::_checkOwnFile(const ZyrdtFile& file) const {
    // The record classes are final, so a record's class alone says whose it
    // is: the cast that asked it added half again to every put.
    if (typeid(file) != typeid(ZyrdtiFile)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
}

uint64_t ZyrdtiWorkingFileMap::_amountRemaining(const ZyrdtFile& file) const {
    return static_cast<const ZyrdtiFile&>(file).getAmountSentRemaining();
}

uint16_t ZyrdtiWorkingFileMap::dumpFilesRemaining(uint16_t reason, ZyrdiTransferOutputListener* listener) {
    if (listener == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    Report report(*listener);
    return _dumpFilesRemaining(reason, report, true);
}

}  // namespace _zyr::driver::transfer::initiator
