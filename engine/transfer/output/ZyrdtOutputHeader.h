#pragma once
// One header line of a result-record file: the transfer ("TRANSFER
// host:port"), a source ("SRC value" or, with two or more sources,
// "SRC<index> value") or the destination ("DST value").
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace _zyr::driver::transfer {

class ZyrdtOutputHeader {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::ZyrdtOutputHeader";
    static constexpr int32_t TYPE_SOURCE_ = 1;
    static constexpr int32_t TYPE_DESTINATION_ = 2;
    static constexpr int32_t TYPE_TRANSFER_ = 3;

    // Parses one line (without its line break); null when it is no header.
    // A source keyword that does not fit the number of sources raises:
    // with fewer than two sources anything but "SRC" is
    // SefoIllegalArgumentException, with two or more anything but "SRC" and
    // a decimal index is SefoStdException. A keyword without the blank that
    // opens its value is SefoIllegalArgumentException.
    static std::unique_ptr<ZyrdtOutputHeader> createInstance(std::string_view line, uint32_t numberOfSources);
    // A header from values; a type other than 1, 2 or 3 is
    // SefoIllegalArgumentException.
    static std::unique_ptr<ZyrdtOutputHeader> createInstance(int32_t type, uint32_t index, std::string value);

    int32_t getType() const { return _type; }
    const char* getTypeAsString() const;
    uint32_t getIndex() const { return _index; }
    // The rest of the line after the keyword and one blank, its escapes
    // read back.
    const std::string& getValue() const { return _value; }
    // The whole line as read; empty for a header made from values.
    const std::string& getDescription() const { return _description; }

private:
    ZyrdtOutputHeader(int32_t type, uint32_t index, std::string value, std::string description)
        : _type(type), _index(index), _value(std::move(value)), _description(std::move(description)) {}

    int32_t _type;
    uint32_t _index;
    std::string _value;
    std::string _description;
};

}  // namespace _zyr::driver::transfer
