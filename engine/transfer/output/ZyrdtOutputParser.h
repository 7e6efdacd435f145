#pragma once
// The result-record file of an earlier transfer, read line by line. Lines
// that are neither a header nor a record are passed over. So are a line
// longer than LINE_MAX_ characters (read to its end, never split into
// pieces that could pass for lines of their own) and a last line without
// its line feed (cut off while it was written).
#include <cstdint>
#include <memory>
#include <string>

#include "engine/transfer/output/VuriTransferOutputParser.h"

namespace _zyr::driver::transfer {

class ZyrdtOutputParser : public VuriTransferOutputParser {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::ZyrdtOutputParser";
    static constexpr size_t LINE_MAX_ = 8195;

    // A parser of the file at path; the file is opened by reset.
    static std::unique_ptr<ZyrdtOutputParser> createInstance(std::string path, uint32_t numberOfSources);
    ~ZyrdtOutputParser() override;
    ZyrdtOutputParser(const ZyrdtOutputParser&) = delete;
    ZyrdtOutputParser& operator=(const ZyrdtOutputParser&) = delete;

    // Opens the file again from its first line; SefoFileNotFoundException
    // when it cannot be opened.
    void reset() override;
    // Both raise SefoIllegalStateException before the first reset.
    std::unique_ptr<ZyrdtOutputHeader> createNextHeader() override;
    std::unique_ptr<ZyrdtOutputRecord> createNextRecord() override;

private:
    ZyrdtOutputParser(std::string path, uint32_t numberOfSources)
        : _path(std::move(path)), _numberOfSources(numberOfSources) {}
    void _close();
    // The next complete line of at most LINE_MAX_ characters, its line
    // breaks removed; false at the end of the file.
    bool _readLine();
    // Reads more of the file into the buffer; false at its end or on a
    // read error.
    bool _fill();

    static constexpr size_t BUFFER_SIZE_ = 65536;

    std::string _path;
    uint32_t _numberOfSources;
    int _fd = -1;
    std::string _line;
    std::unique_ptr<char[]> _buffer;
    size_t _begin = 0;  // the unread bytes of the buffer
    size_t _end = 0;
};

}  // namespace _zyr::driver::transfer
