/*
 * Reads a text file line by line and turns matching lines into headers or records, dropping the
 * lines that the asked-for type does not accept. reset() must come first, and both kinds of read
 * advance one shared file position.
 */
#include "engine/transfer/ZyrdtOutputParser.h"

#include "engine/transfer/ZyrdtOutputTokens.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::transfer {

std::unique_ptr<ZyrdtOutputParser> ZyrdtOutputParser::createInstance(std::string path, uint32_t numberOfSources) {
    return zyrdtAllocating(CLAZZ_, __LINE__, [&] {
        return std::unique_ptr<ZyrdtOutputParser>(new ZyrdtOutputParser(std::move(path), numberOfSources));
    });
}

ZyrdtOutputParser::~ZyrdtOutputParser() {
    _close();
}

void ZyrdtOutputParser::_close() {
    if (_file != nullptr) std::fclose(_file);
    _file = nullptr;
}

// Closing first lets a repeated call start again at the first byte without leaking the old stream.
// After a failed open _file stays null, so later reads throw SefoIllegalStateException.
void ZyrdtOutputParser::reset() {
    _close();
    _file = std::fopen(_path.c_str(), "re");
    if (_file == nullptr) {
        throw sefo::io::SefoFileNotFoundException(CLAZZ_, __LINE__, "Opening a file to read the application output.");
    }
}

bool ZyrdtOutputParser::_readLine() {
    for (;;) {
        _line.clear();
        bool tooLong = false;
        int c;
        while ((c = getc_unlocked(_file)) != EOF && c != '\n') {
            // A line of LINE_MAX_ characters plus a carriage return still fits once the return is
            // stripped. Longer lines are read to their end but not stored, then skipped whole.
            if (_line.size() <= LINE_MAX_) {  // one more, for a carriage return
                _line += static_cast<char>(c);
            } else {
                tooLong = true;
            }
        }
        if (c == EOF) return false;  // the end, or a last line cut off
        while (!_line.empty() && _line.back() == '\r') _line.pop_back();
        if (!tooLong && _line.size() <= LINE_MAX_) return true;
    }
}

// Lines passed over here, records included, are consumed; createNextRecord cannot see them until
// reset() is called.
std::unique_ptr<ZyrdtOutputHeader> ZyrdtOutputParser::createNextHeader() {
    if (_file == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    while (_readLine()) {
        std::unique_ptr<ZyrdtOutputHeader> header = ZyrdtOutputHeader::createInstance(_line, _numberOfSources);
        if (header) return header;
    }
    return nullptr;
}

std::unique_ptr<ZyrdtOutputRecord> ZyrdtOutputParser::createNextRecord() {
    if (_file == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    while (_readLine()) {
        std::unique_ptr<ZyrdtOutputRecord> record = ZyrdtOutputRecord::createInstance(_line, _numberOfSources);
        if (record) return record;
    }
    return nullptr;
}

}  // namespace _zyr::driver::transfer
