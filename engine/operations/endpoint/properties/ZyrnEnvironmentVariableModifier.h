#pragma once

#include <cstdint>
#include <string>

namespace _zyr::node {

// One change of the peer's process environment, sent in the handshake:
// command 1 sets the variable (replacing a value only with overwrite), 2
// removes it, 3 reads it back; the value matters to command 1 only.
class ZyrnEnvironmentVariableModifier {
public:
    static constexpr uint8_t SET_ = 1;
    static constexpr uint8_t REMOVE_ = 2;
    static constexpr uint8_t QUERY_ = 3;

    // A new heap modifier owned by the caller. An empty name names no
    // variable and throws SefoIllegalArgumentException.
    static ZyrnEnvironmentVariableModifier* createInstance(uint8_t command, bool overwrite, const std::string& name,
                                                           const std::string& value);

    ZyrnEnvironmentVariableModifier(const ZyrnEnvironmentVariableModifier& other) = default;
    ZyrnEnvironmentVariableModifier& operator=(const ZyrnEnvironmentVariableModifier& other) = default;
    virtual ~ZyrnEnvironmentVariableModifier();

    ZyrnEnvironmentVariableModifier* createClone() const;

    uint8_t getCommand() const { return _command; }
    bool isOverwrite() const { return _overwrite; }
    const std::string& getName() const { return _name; }
    const std::string& getValue() const { return _value; }

private:
    ZyrnEnvironmentVariableModifier(uint8_t command, bool overwrite, const std::string& name, const std::string& value);

    uint8_t _command = 0;
    bool _overwrite = false;
    std::string _name;
    std::string _value;
};

}  // namespace _zyr::node
