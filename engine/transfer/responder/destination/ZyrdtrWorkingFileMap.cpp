/*
 * Adapts the general map of files in work to the receiving side. The base class passes records as
 * ZyrdtFile, and the code here casts them to ZyrdtrFile without a check, which rests on
 * _checkOwnFile refusing records of another class. The final dump goes through a Report that turns
 * each callback into a call for the transfer's listener.
 */
#include "engine/transfer/responder/destination/ZyrdtrWorkingFileMap.h"

#include <typeinfo>

#include "engine/transfer/responder/output/ZyrdrTransferOutputListener.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "engine/transfer/responder/output/ZyrdtrFileReport.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrWorkingFileMap";

// Keeps only a reference to the listener, so it must not outlive it; dumpFilesRemaining makes one
// on its stack for a single dump.
class Report : public ZyrdtWorkingFileMap::DumpReport {
public:
    explicit Report(ZyrdrTransferOutputListener& listener) : _listener(listener) {}

    void ended(const ZyrdtFile& base, uint8_t state) override {
        const auto& file = static_cast<const ZyrdtrFile&>(base);
        const ZyrdtrFileReport::Names& names = file.getNames();
        if (state == ZyrdtFile::STATE_COMPLETED_) {
            ZyrdtrFileReport::completed(_listener, file, names, file.getReason(), true);
        } else if (state == ZyrdtFile::STATE_REJECTED_) {
            ZyrdtrFileReport::rejected(_listener, file, names, file.getReason());
        } else {
            // Whatever state is neither completed nor rejected is reported as an error.
            ZyrdtrFileReport::error(_listener, file, names, file.getReason());
        }
    }
    void waiting(const ZyrdtFile& base, const char* status) override {
        const auto& file = static_cast<const ZyrdtrFile&>(base);
        // The names are built from the file here, where ended() uses those the file already keeps.
        ZyrdtrFileReport::waiting(_listener, file, ZyrdtrFileReport::Names(file), status);
    }
    void omitted(uint64_t count) override { _listener.onFileOmitted(count); }

private:
    ZyrdrTransferOutputListener& _listener;
};
}  // namespace

ZyrdtrWorkingFileMap::~ZyrdtrWorkingFileMap() = default;

// The first argument is ignored; the loopback flag must be set before dumpFilesRemaining, which
// reads it.
void ZyrdtrWorkingFileMap::setDumpConfiguration(uint32_t, bool loopback) {
    _loopback = loopback;
}

void ZyrdtrWorkingFileMap::_checkOwnFile(const ZyrdtFile& file) const {
    // The record classes are final, so a record's class alone says whose it
    // is: the cast that asked it added half again to every put.
    if (typeid(file) != typeid(ZyrdtrFile)) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
}

uint64_t ZyrdtrWorkingFileMap::_amountRemaining(const ZyrdtFile& file) const {
    // Gives the bytes still to come as the file itself counts them at the time of the call.
    return static_cast<const ZyrdtrFile&>(file).getAmountReceivedRemaining();
}

uint16_t ZyrdtrWorkingFileMap::dumpFilesRemaining(uint16_t reason, ZyrdrTransferOutputListener* listener) {
    if (listener == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    Report report(*listener);
    // The flag is inverted: a loopback copy passes false, any other transfer true.
    return _dumpFilesRemaining(reason, report, !_loopback);
}

void ZyrdtrWorkingFileMap::onPrePrivilegeSeparationReverting() {
    for (const ZyrdtFileRef& file : _filesInOrder())
        static_cast<ZyrdtrFile&>(*file).onPrePrivilegeSeparationReverting();
}

void ZyrdtrWorkingFileMap::abandonWriters() {
    for (const ZyrdtFileRef& file : _filesInOrder()) static_cast<ZyrdtrFile&>(*file).abandonWriter();
}

}  // namespace _zyr::driver::transfer::responder
