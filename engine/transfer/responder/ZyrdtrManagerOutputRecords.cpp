/*
 * Answers what output record exists for a path of a given source. The manager's finder does the
 * search; without a finder, every lookup returns null.
 */
#include "engine/transfer/output/ZyrdtOutputRecord.h"
#include "engine/transfer/output/ZyrdtOutputRecordFinder.h"
#include "engine/transfer/responder/ZyrdtrManager.h"

namespace _zyr::driver::transfer::responder {

std::unique_ptr<ZyrdtOutputRecord> ZyrdtrManager::findOutputRecord(const std::string& path,
                                                                   uint32_t sourceIndex) const {
    if (!_outputRecordFinder) return nullptr;
    return _outputRecordFinder->find(path, sourceIndex);
}

}  // namespace _zyr::driver::transfer::responder
