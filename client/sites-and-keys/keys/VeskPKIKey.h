#pragma once

// The common base of the client's key classes.
class VeskPKIKey {
public:
    virtual ~VeskPKIKey() = default;
};
