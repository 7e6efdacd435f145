#pragma once

#include <cstdint>
#include <string>

namespace zyr::_prop {

// One change of an environment variable that the accepting side applies:
// command 1 sets the variable (honouring overwrite), 2 unsets it, 3 reads it.
class ZyrEnvironmentVariableModifierProperty {
public:
    ZyrEnvironmentVariableModifierProperty(uint8_t command, bool overwrite, std::string name, std::string value)
        : _command(command), _overwrite(overwrite), _name(std::move(name)), _value(std::move(value)) {}
    virtual ~ZyrEnvironmentVariableModifierProperty() = default;

    uint8_t getCommand() const { return _command; }
    bool isOverwrite() const { return _overwrite; }
    const std::string& getName() const { return _name; }
    const std::string& getValue() const { return _value; }

private:
    uint8_t _command;
    bool _overwrite;
    std::string _name;
    std::string _value;
};

}  // namespace zyr::_prop
