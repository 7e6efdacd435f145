#pragma once

#include <cstdint>
#include <string>

namespace _zyr::ipc {
class ZyrInterProcessIOFilter;
}

namespace _zyr::proto {

// One request to change or read a variable of the accepting process's
// environment, or the result of one. Immutable once built.
class ZyrpEnvironmentVariableModifier {
public:
    static constexpr uint8_t CMD_SET_ = 1;
    static constexpr uint8_t CMD_REMOVE_ = 2;
    static constexpr uint8_t CMD_READ_ = 3;

    // New modifiers owned by the caller; running out of memory throws
    // SefoStdException with the allocation failure as cause.
    static ZyrpEnvironmentVariableModifier* createInstance(uint8_t command, bool overwrite, const std::string& name,
                                                           const std::string& value, uint16_t errorCode);

    ZyrpEnvironmentVariableModifier() = default;
    ZyrpEnvironmentVariableModifier(uint8_t command, bool overwrite, const std::string& name, const std::string& value,
                                    uint16_t errorCode)
        : _command(command), _overwrite(overwrite), _name(name), _value(value), _errorCode(errorCode) {}
    virtual ~ZyrpEnvironmentVariableModifier();
    ZyrpEnvironmentVariableModifier(const ZyrpEnvironmentVariableModifier&) = delete;
    ZyrpEnvironmentVariableModifier& operator=(const ZyrpEnvironmentVariableModifier&) = delete;

    ZyrpEnvironmentVariableModifier* createClone() const;

    uint8_t getCommand() const noexcept { return _command; }
    bool isOverwrite() const noexcept { return _overwrite; }
    const std::string& getName() const noexcept { return _name; }
    const std::string& getValue() const noexcept { return _value; }
    uint16_t getErrorCode() const noexcept { return _errorCode; }

    // Refused: ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter);
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter);

private:
    uint8_t _command = 0;
    bool _overwrite = false;
    std::string _name;
    std::string _value;
    uint16_t _errorCode = 0;
};

}  // namespace _zyr::proto
