// Reads outside text as an earlier transfer's result-record file (the first
// byte picks the number of sources, 0 to 3): headers, records and the resume
// lookup. Bad headers end in the parser's own exceptions; nothing crashes,
// and every record read holds a status word, a source index that fits and a
// path without blanks.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/runtime/string.h"
#include "engine/transfer/output/ZyrdtOutputParser.h"
#include "engine/transfer/output/ZyrdtOutputRecordFinder.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "fuzz/ZyrsFuzzFile.h"
#include "sefo/rt/SefoException.h"

using namespace _zyr::driver::transfer;

static void check(const ZyrdtOutputRecord& r, uint32_t sources) {
    const char* status = r.getResult().c_str();
    const bool known = _zyr::_rt::tcscasecmp(status, "OK") == 0 || _zyr::_rt::tcscasecmp(status, "NG") == 0 ||
                       _zyr::_rt::tcscasecmp(status, "SW") == 0 || _zyr::_rt::tcscasecmp(status, "ST") == 0;
    if (!known || r.getPath().empty() || (sources >= 2 && r.getSourceIndex() >= sources) ||
        (sources < 2 && r.getSourceIndex() != 0)) {
        __builtin_trap();
    }
    if (ZyrdtSafeName::unescape(ZyrdtSafeName::escape(r.getPath())) != r.getPath()) __builtin_trap();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint32_t sources = data[0] & 3;
    const zyrfuzz::MemoryFile file(data + 1, size - 1);
    std::unique_ptr<ZyrdtOutputParser> parser = ZyrdtOutputParser::createInstance(file.path(), sources);
    parser->reset();
    try {
        while (parser->createNextHeader()) {}
    } catch (const sefo::_rt::SefoException&) {}
    std::string lastPath;
    parser->reset();
    while (std::unique_ptr<ZyrdtOutputRecord> r = parser->createNextRecord()) {
        check(*r, sources);
        lastPath = r->getPath();
    }
    std::unique_ptr<ZyrdtOutputRecordFinder> finder = ZyrdtOutputRecordFinder::createInstance(parser.get());
    for (const std::string& path : {lastPath, std::string("/a"), lastPath}) {
        if (std::unique_ptr<ZyrdtOutputRecord> r = finder->find(path, 0)) check(*r, sources);
    }
    return 0;
}
