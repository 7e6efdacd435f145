#pragma once

#include <cstdint>
#include <string>

#include "engine/runtime/interprocess/ZyrInterProcessSharedData.h"

namespace _zyr::proto {

// One typed value that a side of a session tells its peer in the handshake,
// named by an 8-bit id. The type codes are those of the application
// attribute body; only the value of the attribute's own type is set.
class ZyrpApplicationAttribute : public _zyr::ipc::ZyrInterProcessSharedData {
public:
    static constexpr uint8_t TYPE_NONE_ = 0;
    static constexpr uint8_t TYPE_STRING_ = 1;
    static constexpr uint8_t TYPE_UINT8_ = 2;
    static constexpr uint8_t TYPE_UINT16_ = 3;
    static constexpr uint8_t TYPE_UINT32_ = 4;
    static constexpr uint8_t TYPE_UINT64_ = 5;
    static constexpr uint8_t ID_APPLICATION_NAME_ = 1;

    // New attributes owned by the caller; running out of memory throws
    // SefoStdException with the allocation failure as cause.
    static ZyrpApplicationAttribute* createApplicationName(const std::string& name);
    static ZyrpApplicationAttribute* createAsString(uint8_t id, const std::string& value);
    static ZyrpApplicationAttribute* createAsUint8(uint8_t id, uint8_t value);
    static ZyrpApplicationAttribute* createAsUint16(uint8_t id, uint16_t value);
    static ZyrpApplicationAttribute* createAsUint32(uint8_t id, uint32_t value);
    static ZyrpApplicationAttribute* createAsUint64(uint8_t id, uint64_t value);

    ZyrpApplicationAttribute() = default;
    ZyrpApplicationAttribute(uint8_t id, const std::string& value);
    ZyrpApplicationAttribute(uint8_t id, uint8_t value);
    ZyrpApplicationAttribute(uint8_t id, uint16_t value);
    ZyrpApplicationAttribute(uint8_t id, uint32_t value);
    ZyrpApplicationAttribute(uint8_t id, uint64_t value);
    ~ZyrpApplicationAttribute() override;
    ZyrpApplicationAttribute(const ZyrpApplicationAttribute&) = delete;
    ZyrpApplicationAttribute& operator=(const ZyrpApplicationAttribute&) = delete;

    ZyrpApplicationAttribute* createClone() const;
    void _copyInDeep(const ZyrpApplicationAttribute& other);
    // Back to type 0 and id 0 with every value cleared.
    void _destruct() noexcept;

    uint8_t getId() const noexcept { return _id; }
    uint8_t getType() const noexcept { return _type; }
    bool _isType(uint8_t type) const noexcept { return _type == type; }
    bool hasString() const noexcept { return _isType(TYPE_STRING_); }
    bool hasUint8() const noexcept { return _isType(TYPE_UINT8_); }
    bool hasUint16() const noexcept { return _isType(TYPE_UINT16_); }
    bool hasUint32() const noexcept { return _isType(TYPE_UINT32_); }
    bool hasUint64() const noexcept { return _isType(TYPE_UINT64_); }

    // Each throws SefoIllegalStateException on an attribute of another type.
    const std::string& getString() const;
    uint8_t getUint8() const;
    uint16_t getUint16() const;
    uint32_t getUint32() const;
    uint64_t getUint64() const;
    void setString(const std::string& value);
    void setUint8(uint8_t value);
    void setUint16(uint16_t value);
    void setUint32(uint32_t value);
    void setUint64(uint64_t value);

    // Refused: ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

private:
    void _requireType(uint8_t type, int32_t line) const;

    uint8_t _type = TYPE_NONE_;
    uint8_t _id = 0;
    std::string _string;
    uint8_t _uint8 = 0;
    uint16_t _uint16 = 0;
    uint32_t _uint32 = 0;
    uint64_t _uint64 = 0;
};

}  // namespace _zyr::proto
