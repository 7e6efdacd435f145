#pragma once
// The pieces every settings store and facade is made of, from a list of
// options OPT(type, field, getter, setter, default): a store's accessors
// (texts and numbers answered by constant reference) and fields, and a
// facade's forwards to the same accessors of its store.
#include <cstdint>
#include <string>
#include <vector>

#define ZYR_PROP_ACCESSORS(type, field, getter, setter, initial) \
    const type& getter() const {                                 \
        return _##field;                                         \
    }                                                            \
    void setter(const type& value) {                             \
        _##field = value;                                        \
    }
#define ZYR_PROP_FIELD(type, field, getter, setter, initial) type _##field = initial;
#define ZYR_PROP_FORWARD(type, field, getter, setter, initial) \
    const type& getter() const {                               \
        return _store.getter();                                \
    }                                                          \
    void setter(const type& value) {                           \
        _store.setter(value);                                  \
    }
// A facade's forwards to two switches of its store that exclude each
// other there: switching one on switches the other off; switching one off
// leaves the other.
#define ZYR_PROP_EXCLUSIVE_PAIR(getterA, setterA, getterB, setterB) \
    bool getterA() const {                                          \
        return _store.getterA();                                    \
    }                                                               \
    void setterA(bool on) {                                         \
        _store.setterA(on);                                         \
        if (on) _store.setterB(false);                              \
    }                                                               \
    bool getterB() const {                                          \
        return _store.getterB();                                    \
    }                                                               \
    void setterB(bool on) {                                         \
        _store.setterB(on);                                         \
        if (on) _store.setterA(false);                              \
    }

namespace zyr::_prop {

// An ordered list of paths, duplicates and empty ones kept; an index at or
// past the end is SefoIllegalArgumentException naming the store.
class ZyrPathList {
public:
    explicit ZyrPathList(const char* clazz) : _clazz(clazz) {}

    void add(const std::string& path) { _paths.push_back(path); }
    uint64_t count() const { return _paths.size(); }
    const std::string& at(uint64_t index) const;
    const std::vector<std::string>& all() const { return _paths; }

private:
    const char* _clazz;
    std::vector<std::string> _paths;
};

}  // namespace zyr::_prop
