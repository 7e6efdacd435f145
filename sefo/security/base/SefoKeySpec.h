#pragma once

namespace sefo::security::keyspec {

// Base of every encoded key: the material a key is made from.
class SefoKeySpec {
public:
    SefoKeySpec() = default;
    SefoKeySpec(const SefoKeySpec&) = default;
    SefoKeySpec& operator=(const SefoKeySpec&) = default;
    virtual ~SefoKeySpec();

    // A new heap object owned by the caller.
    virtual SefoKeySpec* createClone() const;
};

}  // namespace sefo::security::keyspec
