#pragma once

#include <cstdint>
#include <string>

namespace _zyr::proto {

// One environment-variable modifier as the accepting side answers it after
// the switch to the user's identity: the command (1 set, 2 remove, 3 query),
// the modifier's flag, name, value and the error number of its outcome.
struct ZyrpEnvironmentModifier {
    uint8_t command = 0;
    bool flag = false;
    std::string name;
    std::string value;
    uint16_t errorCode = 0;
};

}  // namespace _zyr::proto
