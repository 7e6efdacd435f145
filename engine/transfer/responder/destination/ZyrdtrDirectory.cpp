/*
 * Builds the entry for one offered directory, holds its packed attribute bytes and later applies
 * them to the directory on disk. The bytes are kept as a type, a pointer and a length, where the
 * pointer leads either into a buffer the entry owns or into memory of the caller. A clone gets a
 * buffer of its own, so it does not depend on the lifetime of its source. Reading the sender's
 * mode and writing the attributes do nothing without such bytes, and the two writing methods turn
 * a SefoException into a VuriException that carries the cause.
 */
#include "engine/transfer/responder/destination/ZyrdtrDirectory.h"

#include <cstring>

#include "engine/operations/VuriException.h"
#include "engine/operations/VuriUtility.h"
#include "engine/transfer/reading/ZyrdtAllocation.h"
#include "engine/transfer/responder/offers/ZyrdtrAttributeChoice.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrDirectory";

std::unique_ptr<uint8_t[]> copied(const uint8_t* data, uint64_t length) {
    return allocateOrThrow(CLAZZ, __LINE__, [&] {
        std::unique_ptr<uint8_t[]> copy(new uint8_t[length]);
        std::memcpy(copy.get(), data, length);
        return copy;
    });
}
}  // namespace

ZyrdtrDirectory* ZyrdtrDirectory::createInstance(const std::string& base, const std::string& relative) {
    // A separator is added only after a non-empty base that does not end in one: "/dst" with "a/"
    // gives "/dst/a/", trimmed to "/dst/a", and "/dst/" with "a" gives the same. An empty base
    // leaves relative alone, since a separator there would make it an absolute path.
    const std::string path = normalize(base.empty() || base.back() == '/' ? base + relative : base + "/" + relative);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "create_inst path=%s, base=%s, relative=%s", path.c_str(), base.c_str(),
                  relative.c_str());
    return allocateOrThrow(CLAZZ, __LINE__, [&] { return new ZyrdtrDirectory(path, relative); });
}

ZyrdtrDirectory::ZyrdtrDirectory(const std::string& path, const std::string& relative)
    : ZyrdtDirectory(path, relative) {}

ZyrdtrDirectory::ZyrdtrDirectory(const ZyrdtrDirectory& other) : ZyrdtDirectory(other) {
    _copyInDeep(other);
    // Goes through the copying setter even where other only refers to a caller's bytes, so the
    // clone never holds a pointer whose owner may free it. Without usable attributes the fields
    // keep their defaults.
    if (other.hasFileAttributesToWrite()) setFileAttributesToWrite(other._type, other._data, other._length);
}

ZyrdtrDirectory::~ZyrdtrDirectory() = default;

ZyrdtrDirectory* ZyrdtrDirectory::createClone() const {
    return allocateOrThrow(CLAZZ, __LINE__, [this] { return new ZyrdtrDirectory(*this); });
}

std::string ZyrdtrDirectory::normalize(const std::string& path) {
    return ZyrdtrBeneathDirectory::trimmed(path);
}

void ZyrdtrDirectory::setFileAttributesToWrite(uint8_t type, const uint8_t* data, uint64_t length) {
    if (data == nullptr && length != 0) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // The copy is made before _owned gives up its old buffer: data may point into that buffer, and
    // a failed allocation leaves the held attributes as they were. A length of 0 ends in a null
    // pointer, so hasFileAttributesToWrite answers false whatever the type.
    std::unique_ptr<uint8_t[]> copy = length != 0 ? copied(data, length) : nullptr;
    _owned = std::move(copy);
    _setFileAttrs(type, _owned.get(), length);
}

void ZyrdtrDirectory::_setFileAttrs(uint8_t type, const uint8_t* data, uint64_t length) {
    _type = type;
    _data = data;
    _length = length;
}

bool ZyrdtrDirectory::getSenderMode(uint16_t& mode) const {
    if (!hasFileAttributesToWrite()) return false;
    try {
        const std::unique_ptr<sefo::io::SefoFileAttributes> sent(
            sefo::io::SefoFileAttributes::createInstance(_type, _data, _length));
        if (!sent->hasAttribute(sefo::io::SefoFileAttributes::ATTR_MODE)) return false;
        // Assigned only once the attributes were parsed and found to carry a mode, so the caller's
        // value stands whenever false is returned.
        mode = sent->getMode();
        return true;
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "sender_mode unreadable %s", e.what());
        return false;
    }
}

void ZyrdtrDirectory::writeFileAttributes(const ZyrdtrAttributeChoice& c, const _zyr::_rt::ZyrFile* target) const {
    if (!hasFileAttributesToWrite()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "write_fattr skipped [not_given].");
        return;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "write_fattr %u, %u, %p, %s", static_cast<unsigned>(_type),
                  static_cast<unsigned>(_length), static_cast<const void*>(_data), getPath().c_str());
    try {
        bool modeModified = false;
        VuriUtility::modifyFileAttributes(target != nullptr ? *target : *this, _type, _data, _length, c.all, c.mode,
                                          c.ownerGroup, c.timestamps, c.winAttributes, c.executability, false, 0,
                                          c.owner, c.group, c.modified, c.accessed, c.created, c.ownerMaps, c.groupMaps,
                                          c.byNames, c.modeModifiers, true, modeModified, c.setIdBits);
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

void ZyrdtrDirectory::writeUnixOwners(uint32_t uid, uint32_t gid, const _zyr::_rt::ZyrFile* target) const {
    try {
        (target != nullptr ? *target : static_cast<const _zyr::_rt::ZyrFile&>(*this)).writeUnixOwners(uid, gid);
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

}  // namespace _zyr::driver::transfer::responder
