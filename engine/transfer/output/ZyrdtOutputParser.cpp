/*
 * Reads the record file through one reused buffer and turns its lines into headers or records.
 * reset has to come first; after it, both createNext methods draw lines from the same forward
 * position through _readLine, which refills the buffer through _fill. A line passed over by one
 * method is gone for the other, so a search for a header that finds none uses up the records as
 * well, until reset starts again.
 */
#include "engine/transfer/output/ZyrdtOutputParser.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/transfer/output/ZyrdtOutputTokens.h"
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
    if (_fd >= 0) ::close(_fd);
    _fd = -1;
    _begin = _end = 0;
}

void ZyrdtOutputParser::reset() {
    // Also empties the buffer range, so no byte of an earlier pass is served after reopening. If
    // the open fails, _fd stays negative and the createNext methods raise.
    _close();
    if (!_buffer) _buffer = zyrdtAllocating(CLAZZ_, __LINE__, [] { return std::make_unique<char[]>(BUFFER_SIZE_); });
    _fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (_fd < 0) {
        throw sefo::io::SefoFileNotFoundException(CLAZZ_, __LINE__, "Opening a file to read the application output.");
    }
}

bool ZyrdtOutputParser::_fill() {
    for (;;) {
        // Overwrites the buffer from its start, which loses nothing because _readLine calls only
        // once _begin has reached _end.
        const ssize_t n = ::read(_fd, _buffer.get(), BUFFER_SIZE_);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        _begin = 0;
        _end = static_cast<size_t>(n);
        return true;
    }
}

bool ZyrdtOutputParser::_readLine() {
    for (;;) {
        _line.clear();
        bool tooLong = false;
        bool ended = false;
        while (!ended) {
            if (_begin == _end && !_fill()) return false;  // the end, or a last line cut off
            const char* from = _buffer.get() + _begin;
            // A line may span several fills: without a line feed in the buffer, what is left is
            // appended and the next pass refills and goes on with the same line.
            const auto* feed = static_cast<const char*>(std::memchr(from, '\n', _end - _begin));
            const size_t n = feed != nullptr ? static_cast<size_t>(feed - from) : _end - _begin;
            ended = feed != nullptr;
            _begin += n + (ended ? 1 : 0);
            // One character more than a line may hold, for a carriage return.
            if (_line.size() + n > LINE_MAX_ + 1) {
                tooLong = true;
            } else if (!tooLong) {
                _line.append(from, n);
            }
        }
        while (!_line.empty() && _line.back() == '\r') _line.pop_back();
        // Measured again without carriage returns: 8196 characters ending in one shrink to 8195
        // and pass, while 8196 others are dropped and the next line is tried.
        if (!tooLong && _line.size() <= LINE_MAX_) return true;
    }
}

std::unique_ptr<ZyrdtOutputHeader> ZyrdtOutputParser::createNextHeader() {
    if (_fd < 0) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    while (_readLine()) {
        std::unique_ptr<ZyrdtOutputHeader> header = ZyrdtOutputHeader::createInstance(_line, _numberOfSources);
        if (header) return header;
    }
    return nullptr;
}

std::unique_ptr<ZyrdtOutputRecord> ZyrdtOutputParser::createNextRecord() {
    if (_fd < 0) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    while (_readLine()) {
        std::unique_ptr<ZyrdtOutputRecord> record = ZyrdtOutputRecord::createInstance(_line, _numberOfSources);
        if (record) return record;
    }
    return nullptr;
}

}  // namespace _zyr::driver::transfer
