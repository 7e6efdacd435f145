#pragma once
// rsync-style lines of one transfer: the --out-format line of a file and the
// three progress displays (scp style, rsync's per-file and whole-transfer
// progress). The output listeners of both sides call these; they keep no
// state between calls (the animation times belong to the caller).
#include <cstdint>
#include <ctime>
#include <string>

namespace _zyr::driver::transfer {

// What an out-format line tells of one entry. A negative length or
// transferred count is unknown and prints nothing.
struct VuriTransferOutFormatEntry {
    std::string name;  // the specifier, "./" already removed
    std::string linkTarget;
    int64_t length = -1;
    int64_t transferred = -1;
    bool isDirectory = false;
    bool isLink = false;
    bool isDevice = false;
    bool isSpecial = false;
    uint16_t mode = 0;
    uint32_t uid = 0;
    uint32_t gid = 0;
    time_t modified = 0;
    const uint8_t* checksum = nullptr;
    size_t checksumLength = 0;
    const uint8_t* itemChanges = nullptr;  // twelve bytes, or null
};

// The file's start time and the time the last line was drawn, in
// microseconds.
struct VuriTransferAnimationTimes {
    int64_t fileStart = 0;
    int64_t lastDrawn = 0;
};

// What a draw reports: the finished line was written (the next file starts
// now), and a line was drawn now.
struct VuriTransferAnimationReport {
    bool restart = false;
    bool drawn = false;
};

// The totals behind the whole-transfer progress line.
struct VuriTransferProgressTotals {
    int64_t acceptedBytes = 0;
    int64_t acceptedResumeBytes = 0;
    uint64_t acceptedFiles = 0;
    bool listingFinished = false;
    int64_t writtenBytes = 0;
    int64_t transferredBytes = 0;
    uint64_t finishedFiles = 0;
};

class VuriTransferUtility {
public:
    // True when the format is not empty and holds none of "%i", "%C" and
    // "%b": its line can be written before the file's data have moved.
    static bool needsLogOutFormatBeforeProgress(const std::string& format);

    // The format with its escapes replaced in one pass from left to right:
    // a value put in (a name holding "%t", say) is never read again.
    // Escapes: %b %B %C %G %i %L %l %M %n %o %p %t %u %U; any other "%"
    // stays as it stands.
    static std::string expandOutFormat(const std::string& format, const char* operation, const std::string& user,
                                       const VuriTransferOutFormatEntry& entry);
    // Writes the expanded line as a names message (info bit 0x100).
    static void logOutFormat(const std::string& format, const char* operation, const std::string& user,
                             const VuriTransferOutFormatEntry& entry);

    // The texts of the three progress lines at a time now (microseconds);
    // numberForm is 7 (human-readable) or 1 (grouped digits). The scp line
    // is empty for a console width of 0.
    static std::string scpStyleLine(int width, int64_t now, int64_t fileStart, const std::string& name, int64_t size,
                                    int64_t startPosition, int64_t position, bool starting, bool finishing);
    static std::string progress1Line(int numberForm, int64_t now, int64_t fileStart, int64_t size,
                                     int64_t startPosition, int64_t position, bool starting, bool finishing);
    static std::string progress2Line(int numberForm, int64_t now, int64_t transferStart,
                                     const VuriTransferProgressTotals& totals, bool starting, bool finishing);

    // Draw the lines on the console: a first draw when starting, the
    // finished line (report restart) when finishing, else a redraw.
    static VuriTransferAnimationReport performAnimationScpStyle(int64_t now, const VuriTransferAnimationTimes& times,
                                                                const std::string& name, int64_t size,
                                                                int64_t startPosition, int64_t position, bool starting,
                                                                bool finishing);
    static VuriTransferAnimationReport performAnimationProgress1(int numberForm, int64_t now,
                                                                 const VuriTransferAnimationTimes& times, int64_t size,
                                                                 int64_t startPosition, int64_t position, bool starting,
                                                                 bool finishing);
    static VuriTransferAnimationReport performAnimationProgress2(int numberForm, int64_t now, int64_t transferStart,
                                                                 const VuriTransferProgressTotals& totals,
                                                                 bool starting, bool finishing);
};

}  // namespace _zyr::driver::transfer
