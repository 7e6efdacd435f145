#pragma once
// The text of every line of a result-record file and of the callback
// script's parameter and result files. Both sides' output listeners, their
// end-of-transfer dumps and the tools API write these texts, each as one
// line with the fixed format "%s", so a name is never read as a format.
// Paths are written with their control characters escaped (ZyrdtSafeName):
// a name holding a newline stays on its own record line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace _zyr::driver::transfer {

// The kind word of a record.
enum class ZyrdtRecordKind { FILE_, DIRECTORY_ENTER_, DIRECTORY_EXIT_, MIRRORING_ };

// The options written to the callback script's parameter file.
struct ZyrdtOptionLineValues {
    int32_t copyMode = 0;
    int32_t overwriteMode = 1;
    int32_t failActionMode = 0;
    bool preservePermission = false;
    bool recursive = false;
    bool anyDirs = false;
    bool regex = false;
    bool verifyPayload = false;
    bool copySymlink = false;
    bool followSymlink = false;
    bool dereferenceSource = false;
    bool noCopyEmptyFile = false;
    bool noCopyEmptyDir = false;
    bool noCopyDotFile = false;
    bool noCopyDotDir = false;
    bool noDeadSymlink = false;
    bool copyHidden = false;
    bool checkArchive = false;
    bool resuming = false;
    bool noApplicationIO = false;
    uint32_t noApplicationIONumberOfFiles = 0;
    int64_t noApplicationIOFileSize = 0;
    bool noSessionIO = false;
    bool syncEx = false;
    bool syncExIncludeModifiedNewer = false;
    bool syncExIncludeModifiedIdent = false;
    bool syncExIncludeModifiedOlder = false;
    bool syncExIncludeSizeIdent = false;
    bool syncExIncludeSizeDifferent = false;
    bool syncExAndIncludes = false;
    bool syncExExcludeModifiedSizeIdent = false;
    bool syncExIgnoreExisting = false;
    bool syncExIgnoreNew = false;
    bool syncExDeleteExtraneousFromDestination = false;
};

class ZyrdtOutputLines {
public:
    // "host:port:path", "host:port" for an empty path, or the path alone
    // when no host is set.
    static std::string pathDescription(std::string_view host, uint16_t port, std::string_view path);

    // "TRANSFER host:port".
    static std::string transferHeader(std::string_view host, uint32_t port);
    // "SRC description" with fewer than two sources, else "SRC<index> description".
    static std::string sourceHeader(uint32_t numberOfSources, uint32_t index, std::string_view description);
    // "DST description".
    static std::string destinationHeader(std::string_view description);

    // One record: status, reason ("----" for "SW" and "ST"), kind, sequence,
    // "SRC<index>" with two or more sources (never for mirroring entries),
    // path.
    static std::string record(std::string_view status, uint16_t reason, ZyrdtRecordKind kind, uint32_t sequence,
                              uint32_t numberOfSources, uint32_t sourceIndex, std::string_view path);
    // The status and the reason field that open a record: all that tells a
    // file's records apart, so that its outcome can take the place of its
    // "ST" line.
    static constexpr size_t RECORD_HEAD_LENGTH_ = 7;
    // "SW ---- FT <count> FILES OMITTED".
    static std::string omittedFiles(uint64_t count);
    // Where that line has a record's path.
    static constexpr std::string_view OMITTED_FILES_ = "FILES OMITTED";

    // The option lines in their fixed order; "OPT no_sess_io" only for the
    // sending side.
    static std::vector<std::string> optionLines(const ZyrdtOptionLineValues& values, bool sendingSide);
};

}  // namespace _zyr::driver::transfer
