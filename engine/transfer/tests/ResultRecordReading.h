/*
 * One function runs the parser over the file twice, for records and then for headers, and joins
 * the JSON by hand; the other starts the script on the same path and source count. Keys stand in
 * alphabetical order with ", " and ": " between parts, as Python's json.dumps writes them with
 * sorted keys, so a change of spacing or order here breaks a comparison of the texts.
 */
#pragma once
// A result-record file as our parser reads it and as the independent Python
// reader of testsupport/resultrecord reads it, both as the reader's JSON
// text, so that a test can compare the two.

#include <string>

#include "engine/transfer/output/ZyrdtOutputParser.h"
#include "engine/transfer/output/ZyrdtOutputRecord.h"
#include "sefo/rt/SefoException.h"
#include "testsupport/RunCommand.h"

namespace transfertest {

inline std::string bytesJson(const std::string& s) {
    std::string out = "[";
    for (size_t i = 0; i < s.size(); ++i) {
        if (i > 0) out += ", ";
        // Without the cast a byte above 127 would come out negative where char is signed: "a\xe9"
        // gives [97, 233], and an empty string gives [].
        out += std::to_string(static_cast<unsigned char>(s[i]));
    }
    return out + "]";
}

inline std::string ourReading(const std::string& path, uint32_t sources) {
    auto p = _zyr::driver::transfer::ZyrdtOutputParser::createInstance(path, sources);
    std::string records;
    p->reset();
    while (auto r = p->createNextRecord()) {
        if (!records.empty()) records += ", ";
        records += "{\"kind\": \"" + r->getOperationType() + "\", \"path\": " + bytesJson(r->getPath()) +
                   ", \"reason\": " + std::to_string(r->getReason()) + ", \"result\": \"" + r->getResult() +
                   "\", \"sequence\": " + std::to_string(r->getSequence()) +
                   ", \"source\": " + std::to_string(r->getSourceIndex()) + "}";
    }
    std::string headers;
    bool unreadable = false;
    // The record loop has run until the parser gave no more, so the header pass needs its own
    // reset.
    p->reset();
    try {
        while (auto h = p->createNextHeader()) {
            if (!headers.empty()) headers += ", ";
            headers += "{\"index\": " + std::to_string(h->getIndex()) + ", \"type\": " + std::to_string(h->getType()) +
                       ", \"value\": " + bytesJson(h->getValue()) + "}";
        }
    } catch (const sefo::_rt::SefoException&) {
        // Headers read before the exception stay in the text beside this mark. An exception from
        // the record pass is not caught and reaches the caller.
        unreadable = true;
    }
    return "{\"headers\": [" + headers + "], \"records\": [" + records + "]" +
           (unreadable ? ", \"unreadable\": true}" : "}");
}

inline zyrtest::CommandResult independentReading(const std::string& path, uint32_t sources) {
    const std::string reader = std::string(ZYR_SOURCE_DIR) + "/testsupport/resultrecord/resultrecord.py";
    return zyrtest::runCommand({"python3", reader, path, std::to_string(sources)});
}

}  // namespace transfertest
