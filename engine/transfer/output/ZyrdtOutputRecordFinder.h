#pragma once
// Finds the earlier record of a file, by its exact path and source index,
// while a transfer resumes. The two sides look files up in their own order,
// so records read while looking for one path are kept for later lookups, up
// to CACHE_MAX_ of them, one per path (the first read wins).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/transfer/output/VuriTransferOutputParser.h"

namespace _zyr::driver::transfer {

class ZyrdtOutputRecordFinder {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::ZyrdtOutputRecordFinder";
    static constexpr size_t CACHE_MAX_ = 100000;

    // A finder over parser (not owned; it must outlive the finder), which is
    // reset at once. A null parser is SefoNullPointerException.
    static std::unique_ptr<ZyrdtOutputRecordFinder> createInstance(VuriTransferOutputParser* parser);
    ZyrdtOutputRecordFinder(const ZyrdtOutputRecordFinder&) = delete;
    ZyrdtOutputRecordFinder& operator=(const ZyrdtOutputRecordFinder&) = delete;

    // The earlier "FT" record of the path and source index, or null. Paths
    // compare exactly: names differing in letter case are different files.
    std::unique_ptr<ZyrdtOutputRecord> find(const std::string& path, uint32_t sourceIndex);

private:
    explicit ZyrdtOutputRecordFinder(VuriTransferOutputParser* parser) : _parser(parser) {
        _cache.max_load_factor(1.0f);
    }

    VuriTransferOutputParser* _parser;
    std::unordered_map<std::string, std::unique_ptr<ZyrdtOutputRecord>> _cache;
};

}  // namespace _zyr::driver::transfer
