#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace _zyr::util {

// One clause of a chmod-style mode text: flags, who-mask, up to eight
// operations (1 assign, 2 add, 4 remove) and the permission bits it names.
class ZyruUnixModeModifier : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static constexpr uint8_t OPERATION_ASSIGN = 1;
    static constexpr uint8_t OPERATION_ADD = 2;
    static constexpr uint8_t OPERATION_REMOVE = 4;
    static constexpr size_t MAX_OPERATIONS = 8;

    static constexpr uint16_t FLAG_CONDITIONAL_EXECUTE = 0x0080;
    static constexpr uint16_t FLAG_COPY_USER = 0x0040;
    static constexpr uint16_t FLAG_COPY_GROUP = 0x0020;
    static constexpr uint16_t FLAG_COPY_OTHERS = 0x0010;
    static constexpr uint16_t FLAG_DIRECTORIES_ONLY = 0x4000;
    static constexpr uint16_t FLAG_FILES_ONLY = 0x8000;

    ZyruUnixModeModifier() = default;
    ZyruUnixModeModifier(const ZyruUnixModeModifier& other) = default;
    ZyruUnixModeModifier& operator=(const ZyruUnixModeModifier& other) = default;
    ~ZyruUnixModeModifier() override = default;

    static ZyruUnixModeModifier* createInstance();
    ZyruUnixModeModifier* createClone() const;

    static bool supportsOperation(uint8_t operation);

    void setFlags(uint16_t flags) { _flags = flags; }
    uint16_t getFlags() const { return _flags; }
    bool hasFlags(uint16_t bits) const { return (_flags & bits) == bits; }
    void setMask(uint16_t mask) { _mask = mask; }
    uint16_t getMask() const { return _mask; }
    void setModifier(uint16_t modifier) { _modifier = modifier; }
    uint16_t getModifier() const { return _modifier; }

    uint8_t addOperationAsChar(char operation);
    uint8_t addOperation(uint8_t operation);
    void setOperations(const uint8_t operations[MAX_OPERATIONS]);
    void getOperations(uint8_t operations[MAX_OPERATIONS]) const;
    bool hasOperations() const;

    std::string toString() const;

    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    uint16_t _flags = 0;
    uint16_t _mask = 0;
    uint8_t _operations[MAX_OPERATIONS] = {};
    uint16_t _modifier = 0;
};

}  // namespace _zyr::util
