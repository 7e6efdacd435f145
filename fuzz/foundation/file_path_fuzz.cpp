// Path texts from a peer or a user through the file object's lexical path
// operations: none may crash, and the normal form must be stable (normalising
// it again changes nothing) and keep a relative path relative and an absolute one absolute.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "sefo/io/SefoFile.h"

using sefo::io::SefoFile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path(reinterpret_cast<const char*>(data), size);
    const SefoFile file(path);

    const std::string normal = file.getNormalizedPath();
    if (SefoFile::lexicallyNormal(normal) != normal) std::abort();
    if (!normal.empty() && SefoFile(normal).isAbsolute() != file.isAbsolute()) std::abort();

    (void)SefoFile::normalizeTrailingDirectorySeparator(normal, false);
    (void)SefoFile::normalizeTrailingDirectorySeparator(path, true);
    (void)SefoFile::endsWithSeparator(path);
    std::string root;
    (void)SefoFile::removeRootPath(path, root);
    (void)file.getName();
    std::unique_ptr<SefoFile> parent(file.createParent());
    if (parent) (void)parent->getNormalizedPath();
    return 0;
}
