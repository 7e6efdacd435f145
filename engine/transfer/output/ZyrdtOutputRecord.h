#pragma once
// One record line of a result-record file: status, reason, kind, sequence,
// the source index with two or more sources, and the path.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace _zyr::driver::transfer {

class ZyrdtOutputRecord {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::ZyrdtOutputRecord";

    // Parses one line (without its line break); null when it is no record.
    // Never raises for the line's content.
    static std::unique_ptr<ZyrdtOutputRecord> createInstance(std::string_view line, uint32_t numberOfSources);
    static std::unique_ptr<ZyrdtOutputRecord> createInstance(std::string result, uint16_t reason,
                                                             std::string operationType, uint32_t sequence,
                                                             uint32_t sourceIndex, std::string path);

    // The status word as read, letter case kept.
    const std::string& getResult() const { return _result; }
    uint16_t getReason() const { return _reason; }
    // The kind word as read.
    const std::string& getOperationType() const { return _operationType; }
    uint32_t getSequence() const { return _sequence; }
    uint32_t getSourceIndex() const { return _sourceIndex; }
    // The path, its escapes read back.
    const std::string& getPath() const { return _path; }

private:
    ZyrdtOutputRecord(std::string result, uint16_t reason, std::string operationType, uint32_t sequence,
                      uint32_t sourceIndex, std::string path)
        : _result(std::move(result)),
          _reason(reason),
          _operationType(std::move(operationType)),
          _sequence(sequence),
          _sourceIndex(sourceIndex),
          _path(std::move(path)) {}

    std::string _result;
    uint16_t _reason;
    std::string _operationType;
    uint32_t _sequence;
    uint32_t _sourceIndex;
    std::string _path;
};

}  // namespace _zyr::driver::transfer
