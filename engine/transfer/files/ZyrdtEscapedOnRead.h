#pragma once

#include <string>
#include <string_view>

namespace _zyr::driver::transfer {

// A path of an event as given and, once read, escaped. A copy escapes it
// first and keeps only the escaped form.
class ZyrdtEscapedOnRead {
public:
    ZyrdtEscapedOnRead() = default;
    ZyrdtEscapedOnRead(const ZyrdtEscapedOnRead& other) : _escaped(other.escaped()), _ready(true) {}
    ZyrdtEscapedOnRead& operator=(const ZyrdtEscapedOnRead& other);
    ~ZyrdtEscapedOnRead() = default;

    void give(std::string_view text) {
        _given = text;
        _ready = false;
    }
    const std::string& escaped() const;

private:
    std::string_view _given;
    mutable std::string _escaped;
    mutable bool _ready = true;
};

}  // namespace _zyr::driver::transfer
