#pragma once

#include <cstdint>
#include <string>

namespace _zyr::_rt {
class ZyrFile;
}

namespace _zyr::proto {

// The ordered directory trees that bound every path access of the accepting
// side, as the session's properties hold them. The operations build them
// from the responder's settings and hand them to the properties, which own
// them from then on.
class ZyrpSessionDocumentRoots {
public:
    virtual ~ZyrpSessionDocumentRoots() = default;

    // Whether the file may be accessed in the given way (1 read, 2 write,
    // 3 overwrite, 4 delete). A refusal writes its reason: 1 the file lies
    // outside every root, 2 a root holding it refuses.
    virtual bool acquire(const _zyr::_rt::ZyrFile& file, uint32_t accessType, uint32_t& reason, bool canonical) = 0;
    // Narrows the roots that isolate the user's home to that home.
    virtual void setupHomeIsolation(const std::string& homeDirectory) = 0;
    // The path of the first root added; null without roots.
    virtual const std::string* getDefaultDocumentRootPath() const = 0;
};

}  // namespace _zyr::proto
