#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace sefo::security::auth::x500 {

// One X.500 distinguished name: its DER encoding, a one-line display name
// and equality by the name-comparison rule of the implementation.
class SefoX500Principal {
public:
    SefoX500Principal() = default;
    explicit SefoX500Principal(std::string name) : _name(std::move(name)) {}
    virtual ~SefoX500Principal();

    // A new heap copy owned by the caller.
    virtual SefoX500Principal* createClone() const = 0;
    // Copies the DER encoding and answers its length; a null or short
    // buffer raises SefoInsufficientBufferException with the length.
    virtual size_t getEncoded(void* buffer, size_t capacity) const = 0;
    virtual bool equals(const SefoX500Principal& other) const = 0;
    // The one-line display name ("CN=..., O=..."), empty when unknown.
    virtual const std::string& getName() const { return _name; }

protected:
    SefoX500Principal(const SefoX500Principal&) = default;
    SefoX500Principal& operator=(const SefoX500Principal&) = default;
    void _setName(std::string name) { _name = std::move(name); }

private:
    std::string _name;
};

}  // namespace sefo::security::auth::x500
