#pragma once

#include <cstdint>
#include <string>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/files/ZyrdtFile.h"
#include "sefo/io/SefoFile.h"

namespace _zyr::driver::transfer {

// The two names every report of a file carries: its path and its
// normalized path (without a trailing separator, or a trailing separator
// and a dot).
struct ZyrdtFileNames {
    // The path is the record's own, the one its inner file keeps for as long
    // as it holds that file, which the record does from when it makes its
    // names to its end: a copy of it was one allocation a record, freed on
    // another thread. The normalized path is that path, normalized.
    explicit ZyrdtFileNames(const ZyrdtFile& file)
        : path(file.getPath()), _ownNormalForm(sefo::io::SefoFile::isLexicallyNormal(path)) {
        if (!_ownNormalForm) {
            _normalized = sefo::io::SefoFile::normalizeTrailingDirectorySeparator(
                sefo::io::SefoFile::lexicallyNormal(path), false);
        }
    }

    const std::string& normalizedPath() const { return _ownNormalForm ? path : _normalized; }

    const std::string& path;

private:
    // Nearly every path is its own normal form, which is then the path
    // itself rather than a copy of it: the copy was one allocation a
    // record, freed on another thread.
    bool _ownNormalForm;
    std::string _normalized;
};

// The record status of a rejected file: "NG" when the reason has its top
// bit set, else "OK".
inline const char* rejectionStatusOf(uint16_t reason) {
    return _zyr::proto::msg::ZyrpReasonCodes::isFailure(reason) ? "NG" : "OK";
}

}  // namespace _zyr::driver::transfer
