#pragma once

#include <string>

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"

namespace _zyr::node {

// What a change of the working directory asks for besides the terminal
// session it runs in: the new directory (empty at first, which leads to
// the home) and whether it is resolved through the file system (physical)
// rather than lexically.
class ZyrnInitiatorChangeWorkingDirectoryProperties : public ZyrnInitiatorProperties {
public:
    ZyrnInitiatorChangeWorkingDirectoryProperties() = default;
    ZyrnInitiatorChangeWorkingDirectoryProperties(const ZyrnInitiatorChangeWorkingDirectoryProperties& other) = default;
    ZyrnInitiatorChangeWorkingDirectoryProperties& operator=(
        const ZyrnInitiatorChangeWorkingDirectoryProperties& other);
    ~ZyrnInitiatorChangeWorkingDirectoryProperties() override = default;

    ZyrnInitiatorChangeWorkingDirectoryProperties* createClone() const override;

    bool isPhysical() const { return _physical; }
    void setPhysical(bool on) { _physical = on; }
    const std::string& getNewWorkingDirectory() const { return _newWorkingDirectory; }
    void setNewWorkingDirectory(const std::string& directory) { _newWorkingDirectory = directory; }

private:
    bool _physical = false;
    std::string _newWorkingDirectory;
};

}  // namespace _zyr::node
