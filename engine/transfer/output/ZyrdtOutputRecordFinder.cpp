/*
 * Looks up records by reading forward through the parser and keeping the "FT" records it passes in
 * a map. A lookup tries the map first and then reads on from where the last one stopped, never
 * going back. A record that is found moves to the caller and leaves the finder.
 */
#include "engine/transfer/output/ZyrdtOutputRecordFinder.h"

#include "engine/runtime/string.h"
#include "engine/transfer/output/ZyrdtOutputTokens.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer {

std::unique_ptr<ZyrdtOutputRecordFinder> ZyrdtOutputRecordFinder::createInstance(VuriTransferOutputParser* parser) {
    if (parser == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ_, __LINE__);
    std::unique_ptr<ZyrdtOutputRecordFinder> finder = zyrdtAllocating(CLAZZ_, __LINE__, [&] {
        return std::unique_ptr<ZyrdtOutputRecordFinder>(new ZyrdtOutputRecordFinder(parser));
    });
    parser->reset();
    return finder;
}

std::unique_ptr<ZyrdtOutputRecord> ZyrdtOutputRecordFinder::find(const std::string& path, uint32_t sourceIndex) {
    const auto cached = _cache.find(path);
    if (cached != _cache.end()) {
        if (!cached->second) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
        // The map is keyed by path alone, so an entry of another source stays where it is and the
        // search goes on in the file.
        if (cached->second->getSourceIndex() == sourceIndex) {
            std::unique_ptr<ZyrdtOutputRecord> record = std::move(cached->second);
            _cache.erase(cached);
            return record;
        }
    }
    return zyrdtAllocating(CLAZZ_, __LINE__, [&]() -> std::unique_ptr<ZyrdtOutputRecord> {
        while (std::unique_ptr<ZyrdtOutputRecord> record = _parser->createNextRecord()) {
            if (_zyr::_rt::tcscasecmp(record->getOperationType().c_str(), "FT") != 0) continue;
            if (record->getPath() == path && record->getSourceIndex() == sourceIndex) return record;
            // The match is tested first, so a full cache still lets it through. Any other record
            // read at the limit is let go and the lookup ends with null.
            if (_cache.size() >= CACHE_MAX_) return nullptr;
            // Copied before the record is moved from, as getPath refers into it.
            const std::string key = record->getPath();
            _cache.try_emplace(key, std::move(record));
        }
        return nullptr;
    });
}

}  // namespace _zyr::driver::transfer
