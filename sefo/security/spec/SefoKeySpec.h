#pragma once

namespace sefo::security::spec {

// Base of every key spec: the material a key is made from.
class SefoKeySpec {
public:
    SefoKeySpec() = default;
    SefoKeySpec(const SefoKeySpec&) = default;
    SefoKeySpec& operator=(const SefoKeySpec&) = default;
    virtual ~SefoKeySpec();

    // A new heap object owned by the caller.
    virtual SefoKeySpec* createClone() const;
};

}  // namespace sefo::security::spec
