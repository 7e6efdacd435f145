/*
 * Gives a bundle an optional source indicator body: the setter makes it and stores the index,
 * while the test, getter and clear go through the same optional member.
 */
#pragma once

#include <cstdint>

#include "engine/protocol/bodies/datachunk/ZyrpStructOptionalBody.h"
#include "engine/protocol/bodies/file/ZyrpStructSourceIndicatorExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// The source indicator of a per-file bundle, made by its setter.
class ZyrpStructSourceIndexMember {
public:
    bool hasSourceIndex() const { return _sourceIndicator.has(); }
    void setSourceIndex(uint32_t index) { _sourceIndicator.make(_sourceIndicatorClazz, __LINE__).setIndex(index); }
    uint32_t getSourceIndex() const { return _sourceIndicator.get(&ZyrpStructSourceIndicatorExtensionBody::getIndex); }
    void clearSourceIndex() { _sourceIndicator.clear(); }

protected:
    // Keeps the pointer and not a copy, so the class name must outlive this object, as a string
    // literal does.
    explicit ZyrpStructSourceIndexMember(const char* clazz) : _sourceIndicatorClazz(clazz) {}
    ~ZyrpStructSourceIndexMember() = default;

    ZyrpStructOptionalBody<ZyrpStructSourceIndicatorExtensionBody> _sourceIndicator;

private:
    const char* _sourceIndicatorClazz;
};

}  // namespace _zyr::proto::msg::_struct::body
