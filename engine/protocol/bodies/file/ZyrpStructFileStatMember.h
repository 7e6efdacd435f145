#pragma once

#include <cstdint>

#include "engine/protocol/bodies/file/ZyrpStructFileStatExtensionBody.h"
#include "engine/protocol/bodies/datachunk/ZyrpStructOptionalBody.h"

namespace _zyr::proto::msg::_struct::body {

// The file stat of a per-file bundle and its accessors: setters (and
// clearFileStatFlags) make the body on first use, getters answer 0 or null
// without one.
class ZyrpStructFileStatMember {
public:
    bool hasFileStat() const { return _fileStat.has(); }
    void clearFileStat() { _fileStat.clear(); }
    bool hasFileStatFlags(uint8_t f) const { return _fileStat.get(&Stat::hasFlags, f); }
    void setFileStatFlags(uint8_t f) { _stat().setFlags(f); }
    void clearFileStatFlags(uint8_t f) { _stat().clearFlags(f); }
    void setFileStatSpecifier(char separator, uint16_t length, const void* bytes) {
        _stat().setSpecifier(separator, length, bytes);
    }
    void setFileStatDestination(char separator, uint16_t length, const void* bytes) {
        _stat().setDestination(separator, length, bytes);
    }
    void setFileStatFileAttributes(uint8_t type, uint16_t length, const void* bytes) {
        _stat().setFileAttributes(type, length, bytes);
    }
    void setFileStatFileAnalysisInformation(uint8_t type, uint16_t length, const void* bytes) {
        _stat().setFileAnalysisInformation(type, length, bytes);
    }
    signed char getFileStatSpecifierSeparator() const { return _fileStat.get(&Stat::getSpecifierSeparator); }
    uint16_t getFileStatSpecifierLength() const { return _fileStat.get(&Stat::getSpecifierLength); }
    const uint8_t* getFileStatSpecifierPtr() const { return _fileStat.get(&Stat::getSpecifierPtr); }
    signed char getFileStatDestinationSeparator() const { return _fileStat.get(&Stat::getDestinationSeparator); }
    uint16_t getFileStatDestinationLength() const { return _fileStat.get(&Stat::getDestinationLength); }
    const uint8_t* getFileStatDestinationPtr() const { return _fileStat.get(&Stat::getDestinationPtr); }
    uint8_t getFileStatFileAttributesType() const { return _fileStat.get(&Stat::getFileAttributesType); }
    uint16_t getFileStatFileAttributesLength() const { return _fileStat.get(&Stat::getFileAttributesLength); }
    const uint8_t* getFileStatFileAttributesPtr() const { return _fileStat.get(&Stat::getFileAttributesPtr); }
    uint8_t getFileStatFileAnalysisInformationType() const {
        return _fileStat.get(&Stat::getFileAnalysisInformationType);
    }
    uint16_t getFileStatFileAnalysisInformationLength() const {
        return _fileStat.get(&Stat::getFileAnalysisInformationLength);
    }
    const uint8_t* getFileStatFileAnalysisInformationPtr() const {
        return _fileStat.get(&Stat::getFileAnalysisInformationPtr);
    }
    void setDeleteResultReason(uint16_t reason) { _stat().setDeleteResultReason(reason); }
    uint16_t getDeleteResultReason() const { return _fileStat.get(&Stat::getDeleteResultReason); }

protected:
    using Stat = ZyrpStructFileStatExtensionBody;

    explicit ZyrpStructFileStatMember(const char* clazz) : _statClazz(clazz) {}
    ~ZyrpStructFileStatMember() = default;

    ZyrpStructOptionalBody<Stat> _fileStat;

private:
    Stat& _stat() { return _fileStat.make(_statClazz, __LINE__); }

    const char* _statClazz;
};

}  // namespace _zyr::proto::msg::_struct::body
