#pragma once

#include <cstdint>
#include <vector>

namespace _zyr::proto::msg::_struct::body {

// A byte string of a structure: a private copy of what a setter was given,
// or a view into the block the structure received and keeps.
class ZyrpStructBytes {
public:
    // Copies length bytes; a non-zero length without bytes is refused with
    // ZyrpStructException naming clazz, with text when one is given, and
    // nothing changes. Running out of memory is SefoStdException.
    void set(uint16_t length, const void* bytes, const char* clazz, int line, const char* nullText = nullptr);
    // Points at received bytes without copying them.
    void view(uint16_t length, const uint8_t* bytes) {
        _copy.clear();
        _length = length;
        _ptr = bytes;
    }
    uint16_t length() const { return _length; }
    // Hands a setter's copy to the caller (the pointer stays valid while the
    // caller keeps it); empty for a view.
    std::vector<uint8_t> take() { return std::move(_copy); }
    const uint8_t* ptr() const { return _ptr; }

private:
    std::vector<uint8_t> _copy;
    uint16_t _length = 0;
    const uint8_t* _ptr = nullptr;
};

// A flags byte or word: has is true when every given bit is set.
template <class T>
class ZyrpStructFlags {
public:
    bool has(T f) const { return (_v & f) == f; }
    void set(T f) { _v = static_cast<T>(_v | f); }
    void clear(T f) { _v = static_cast<T>(_v & ~f); }
    void assign(T f) { _v = f; }
    T get() const { return _v; }

private:
    T _v = 0;
};

// The flag accessors of a structure with one flags field: has is true when
// every given bit is set, set and clear change the given bits, _set_flags
// stores the whole field.
template <class T>
class ZyrpStructFlagged {
public:
    bool hasFlags(T f) const { return _flags.has(f); }
    void setFlags(T f) { _flags.set(f); }
    void clearFlags(T f) { _flags.clear(f); }
    void _set_flags(T f) { _flags.assign(f); }

protected:
    ZyrpStructFlags<T> _flags;
};

}  // namespace _zyr::proto::msg::_struct::body
