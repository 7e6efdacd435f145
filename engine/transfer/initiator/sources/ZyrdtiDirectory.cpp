/*
 * Makes and copies the sending side's directory records and reads their attributes. Construction
 * settles just the paths and the link rule; attributes arrive through a separate
 * readFileAttributes call, which obeys that rule.
 */
#include "engine/transfer/initiator/sources/ZyrdtiDirectory.h"

#include "engine/operations/VuriException.h"
#include "engine/transfer/reading/ZyrdtAllocation.h"
#include "sefo/io/SefoFile.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiDirectory";
}

ZyrdtiDirectory* ZyrdtiDirectory::createInstance(const std::string& path, const std::string& relative,
                                                 bool unfollowedLink) {
    return allocateOrThrow(CLAZZ, __LINE__, [&] { return new ZyrdtiDirectory(path, relative, unfollowedLink); });
}

// The flag is stored inverted: unfollowedLink true gives _followLinks false, so the link itself is
// read.
ZyrdtiDirectory::ZyrdtiDirectory(const std::string& path, const std::string& relative, bool unfollowedLink)
    : ZyrdtDirectory(path, relative), _followLinks(!unfollowedLink) {}

ZyrdtiDirectory::ZyrdtiDirectory(const ZyrdtiDirectory& other)
    : ZyrdtDirectory(other), _followLinks(other._followLinks) {
    _copyInDeep(other);
}

ZyrdtiDirectory::~ZyrdtiDirectory() = default;

ZyrdtiDirectory* ZyrdtiDirectory::createClone() const {
    return allocateOrThrow(CLAZZ, __LINE__, [this] { return new ZyrdtiDirectory(*this); });
}

void ZyrdtiDirectory::readFileAttributes() {
    try {
        // Only foundation exceptions are turned into a VuriException, which the finder can pass
        // over when failures do not halt the transfer.
        _getFile().readAttributes(_attributes, _followLinks, 0);
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

}  // namespace _zyr::driver::transfer::initiator
