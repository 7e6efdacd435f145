#pragma once
// A program's own reader of an earlier transfer's result records, for a
// transfer that resumes from them (the parser form of setResuming): the
// headers naming the sources and the destination, and one record per file.
// Every header and record the parser hands out passes to the transfer,
// which deletes it; the parser itself belongs to the program and outlives
// the transfer.
#include <cstdint>
#include <string>

namespace zyr::output::parser {

// 1 a source ("SRC", its index counted from 0), 2 the destination ("DST"),
// 3 the transfer ("TRANSFER"); the value is the side's path description.
class ZyrTransferOutputHeader {
public:
    static constexpr const char* CLAZZ_ = "zyr::output::parser::ZyrTransferOutputHeader";

    // A new header owned by the caller.
    static ZyrTransferOutputHeader* createInstance(int32_t type, const std::string& value, uint32_t index);
    ZyrTransferOutputHeader(int32_t type, uint32_t index, std::string value)
        : _type(type), _index(index), _value(std::move(value)) {}
    virtual ~ZyrTransferOutputHeader() = default;

    int32_t getType() const { return _type; }
    uint32_t getIndex() const { return _index; }
    const std::string& getValue() const { return _value; }

    // A side as the result records describe it: "host:port:path", "host:port"
    // for an empty path, the path alone without a host.
    static std::string getPathDescription(const std::string& host, uint16_t port, const std::string& path);

private:
    int32_t _type;
    uint32_t _index;
    std::string _value;
};

// One file's result: "OK", "NG", "SW" or "ST", its reason, its kind word
// ("FT" a file, "DE" and "DX" entering and leaving a directory, "FS" a
// synchronisation entry), its sequence, its source's index and its path.
class ZyrTransferOutputRecord {
public:
    static constexpr const char* CLAZZ_ = "zyr::output::parser::ZyrTransferOutputRecord";

    // A new record owned by the caller.
    static ZyrTransferOutputRecord* createInstance(const std::string& result, uint16_t reason,
                                                   const std::string& operationType, uint32_t sequence,
                                                   uint32_t sourceIndex, const std::string& path);
    ZyrTransferOutputRecord(std::string result, uint16_t reason, std::string operationType, uint32_t sequence,
                            uint32_t sourceIndex, std::string path)
        : _result(std::move(result)),
          _reason(reason),
          _operationType(std::move(operationType)),
          _sequence(sequence),
          _sourceIndex(sourceIndex),
          _path(std::move(path)) {}
    virtual ~ZyrTransferOutputRecord() = default;

    const std::string& getResult() const { return _result; }
    uint16_t getReason() const { return _reason; }
    const std::string& getOperationType() const { return _operationType; }
    uint32_t getSequence() const { return _sequence; }
    uint32_t getSourceIndex() const { return _sourceIndex; }
    const std::string& getPath() const { return _path; }

private:
    std::string _result;
    uint16_t _reason;
    std::string _operationType;
    uint32_t _sequence;
    uint32_t _sourceIndex;
    std::string _path;
};

// Starts again before the first header and record; hands out the next
// header or record, null when there is none.
class ZyrTransferOutputParser {
public:
    virtual ~ZyrTransferOutputParser() = default;
    virtual void reset() = 0;
    virtual ZyrTransferOutputHeader* createNextHeader() = 0;
    virtual ZyrTransferOutputRecord* createNextRecord() = 0;
};

}  // namespace zyr::output::parser
