#include "engine/transfer/files/ZyrdtEscapedOnRead.h"

#include "engine/transfer/files/ZyrdtSafeName.h"

namespace _zyr::driver::transfer {

ZyrdtEscapedOnRead& ZyrdtEscapedOnRead::operator=(const ZyrdtEscapedOnRead& other) {
    if (&other == this) return *this;
    _escaped = other.escaped();
    _given = {};
    _ready = true;
    return *this;
}

const std::string& ZyrdtEscapedOnRead::escaped() const {
    if (!_ready) {
        _escaped = ZyrdtSafeName::escape(_given);
        _ready = true;
    }
    return _escaped;
}

}  // namespace _zyr::driver::transfer
