#include <cstdio>

#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/ZyruNumberInBytesOrBits.h"
#include "engine/transfer/VuriTransferUtility.h"
#include "engine/transfer/output/ZyrRsyncCompatLogHandler.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"

namespace _zyr::driver::transfer {

namespace {

const char* const TAG = "_zyr::driver::transfer::VuriTransferUtility";
constexpr uint64_t INFO_PROGRESS1 = 0x400;
constexpr uint64_t INFO_PROGRESS2 = 0x800;
constexpr int64_t DAY = 864000;  // ten days, where the time columns stop counting

// Bytes per second over an elapsed time in microseconds (at least 1).
struct Rate {
    double perSecond = 0;
    int64_t elapsed = 0;  // microseconds
};

Rate rateOf(int64_t bytes, int64_t elapsed) {
    Rate r;
    r.elapsed = elapsed < 1 ? 1 : elapsed;
    if (bytes <= 0) return r;
    if (r.elapsed >= 1000) {
        const int64_t ms = r.elapsed / 1000;
        const long double scaled = static_cast<long double>(bytes) * 1000 / ms;
        r.perSecond = static_cast<double>(static_cast<int64_t>(scaled < 9.2e18L ? scaled : 9.2e18L));
    } else {
        r.perSecond = static_cast<double>(bytes) * 1000 / (static_cast<double>(r.elapsed) / 1000);
    }
    return r;
}

// The rate of a file: nothing while starting or without bytes past the start.
Rate fileRate(int64_t now, int64_t fileStart, int64_t startPosition, int64_t position, bool starting) {
    if (starting || position <= startPosition) return Rate{};
    return rateOf(position - startPosition, now - fileStart);
}

std::string padHead(const std::string& text, size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string number(double value, int form) {
    char buffer[64];
    if (util::ZyruNumberInBytesOrBits::formatNumber(value, form, buffer, sizeof buffer) < 0) return {};
    return buffer;
}

std::string number(int64_t value, int form) {
    char buffer[64];
    if (util::ZyruNumberInBytesOrBits::formatNumber(value, form, buffer, sizeof buffer) < 0) return {};
    return buffer;
}

// The rate column: number form 7, ten characters.
std::string rateColumn(const Rate& r) {
    const std::string text = r.elapsed >= 1000 ? number(static_cast<int64_t>(r.perSecond), 7) : number(r.perSecond, 7);
    return padHead(text, 10);
}

// "%3d%" or " --%" for an unknown percentage (negative).
std::string percentColumn(int64_t percent) {
    char buffer[32];
    if (percent < 0) return " --%";
    std::snprintf(buffer, sizeof buffer, "%3d%%", static_cast<int>(percent > 999999 ? 999999 : percent));
    return buffer;
}

int64_t ratio100(int64_t part, int64_t whole) {
    return static_cast<int64_t>(static_cast<__int128>(part) * 100 / whole);
}

// The scp and per-file percentage.
int64_t filePercent(int64_t size, int64_t position, bool finishing) {
    if (size >= 1) {
        const int64_t p = ratio100(position, size);
        return p < 0 ? -1 : p;
    }
    if (position > 0) return -1;
    return finishing ? 100 : 0;
}

// Seconds of data left at the rate, or -1 when it cannot be told.
int64_t remaining(int64_t rest, const Rate& r) {
    if (rest < 0 || r.perSecond == 0) return -1;
    return static_cast<int64_t>(static_cast<double>(rest) / r.perSecond);
}

// "h:mm:ss" (at most "23:59:59"), padded to ten; "-:--:--" for -1.
std::string rsyncTime(int64_t seconds) {
    char buffer[32];
    if (seconds < 0) return padHead("-:--:--", 10);
    if (seconds >= DAY) return padHead("23:59:59", 10);
    std::snprintf(buffer, sizeof buffer, "%01d:%02d:%02d", static_cast<int>(seconds / 3600),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return padHead(buffer, 10);
}

std::string rsyncBytes(int64_t bytes, int form) {
    return padHead(number(bytes, form), form == 7 ? 14 : 25);
}

std::string rsyncLine(const std::string& bytes, int64_t percent, const Rate& rate, const std::string& time) {
    return " " + bytes + " " + percentColumn(percent) + " " + rateColumn(rate) + "B/s " + time;
}

VuriTransferAnimationReport drawRsync(const std::string& line, uint64_t mask, bool starting, bool finishing) {
    VuriTransferAnimationReport report;
    if (finishing) {
        _ZYR_RsyncCompatAnimationResult(mask, 0, 0, "%s", line.c_str());
        report.restart = true;
    } else {
        _ZYR_RsyncCompatAnimationProgress(starting, mask, 0, 0, "%s", line.c_str());
    }
    _SEFOLogDebug(TAG, 0, __LINE__, "%s", line.c_str());
    report.drawn = true;
    return report;
}

}  // namespace

std::string VuriTransferUtility::scpStyleLine(int width, int64_t now, int64_t fileStart, const std::string& name,
                                              int64_t size, int64_t startPosition, int64_t position, bool starting,
                                              bool finishing) {
    if (width <= 0) return {};
    const Rate rate = fileRate(now, fileStart, startPosition, position, starting);
    const int64_t elapsed = starting || position <= startPosition ? 0 : rate.elapsed / 1000000;
    int64_t seconds = -1;
    if (!finishing) {
        if (!starting) seconds = remaining(size - position, rate);
    } else if (!starting) {
        seconds = elapsed;
    }
    const char* tail = finishing ? "    " : " ETA";
    char time[32];
    if (seconds < 0) {
        std::snprintf(time, sizeof time, "--:-- ETA");
    } else if (seconds <= 3599) {
        std::snprintf(time, sizeof time, "%02d:%02d%s", static_cast<int>(seconds / 60), static_cast<int>(seconds % 60),
                      tail);
    } else if (seconds > 863999) {
        std::snprintf(time, sizeof time, "23:59:59%s", tail);
    } else {
        std::snprintf(time, sizeof time, "%02d:%02d:%02d%s", static_cast<int>(seconds / 3600),
                      static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60), tail);
    }
    const std::string rest = percentColumn(filePercent(size, position, finishing)) + " " +
                             padHead(number(position, 5), 10) + "B " + rateColumn(rate) + "B/s " + padHead(time, 14);
    if (width < 48) return rest;
    // The name column holds what fits of the name (its first characters).
    const size_t column = static_cast<size_t>(width - 47);
    std::string shown = ZyrdtSafeName::escape(name).substr(0, column < 4 ? 3 : column);
    shown.resize(column < 4 ? 3 : column, ' ');
    return shown + " " + rest;
}

std::string VuriTransferUtility::progress1Line(int numberForm, int64_t now, int64_t fileStart, int64_t size,
                                               int64_t startPosition, int64_t position, bool starting, bool finishing) {
    const Rate rate = fileRate(now, fileStart, startPosition, position, starting);
    int64_t seconds;
    if (starting) {
        seconds = 0;
    } else if (finishing) {
        seconds = position <= startPosition ? 0 : rate.elapsed / 1000000;
    } else {
        seconds = remaining(size - position, rate);
    }
    return rsyncLine(rsyncBytes(position, numberForm), filePercent(size, position, finishing), rate,
                     rsyncTime(seconds));
}

std::string VuriTransferUtility::progress2Line(int numberForm, int64_t now, int64_t transferStart,
                                               const VuriTransferProgressTotals& t, bool starting, bool finishing) {
    const Rate rate = t.transferredBytes > 0 && !starting ? rateOf(t.transferredBytes, now - transferStart) : Rate{};
    int64_t percent = -1;
    if (t.listingFinished && t.acceptedBytes > 0) {
        percent = ratio100(t.writtenBytes, t.acceptedBytes);
    } else if (t.listingFinished && t.acceptedFiles > 0) {
        percent = static_cast<int64_t>(t.finishedFiles * 100 / t.acceptedFiles);
    }
    int64_t seconds = -1;
    if (starting) {
        seconds = 0;
    } else if (finishing) {
        seconds = t.transferredBytes > 0 ? rate.elapsed / 1000000 : 0;
    } else if (t.listingFinished) {
        seconds = remaining(t.acceptedBytes - t.acceptedResumeBytes - t.transferredBytes, rate);
    }
    return rsyncLine(rsyncBytes(t.writtenBytes, numberForm), percent, rate, rsyncTime(seconds));
}

VuriTransferAnimationReport VuriTransferUtility::performAnimationScpStyle(int64_t now,
                                                                          const VuriTransferAnimationTimes& times,
                                                                          const std::string& name, int64_t size,
                                                                          int64_t startPosition, int64_t position,
                                                                          bool starting, bool finishing) {
    VuriTransferAnimationReport report;
    const std::string line = scpStyleLine(sefo_term_get_width(), now, times.fileStart, name, size, startPosition,
                                          position, starting, finishing);
    if (line.empty()) return report;
    if (starting && !finishing) {
        _ZYR_CLITerminalAnimationProgress(true, "%s", line.c_str());
    } else if (finishing) {
        _ZYR_CLITerminalAnimationResult("%s", line.c_str());
        report.restart = true;
    } else {
        _ZYR_CLITerminalAnimationProgress(false, "%s", line.c_str());
    }
    _SEFOLogDebug(TAG, 0, __LINE__, "%s", line.c_str());
    report.drawn = true;
    return report;
}

VuriTransferAnimationReport VuriTransferUtility::performAnimationProgress1(int numberForm, int64_t now,
                                                                           const VuriTransferAnimationTimes& times,
                                                                           int64_t size, int64_t startPosition,
                                                                           int64_t position, bool starting,
                                                                           bool finishing) {
    return drawRsync(
        progress1Line(numberForm, now, times.fileStart, size, startPosition, position, starting, finishing),
        INFO_PROGRESS1, starting, finishing);
}

VuriTransferAnimationReport VuriTransferUtility::performAnimationProgress2(int numberForm, int64_t now,
                                                                           int64_t transferStart,
                                                                           const VuriTransferProgressTotals& totals,
                                                                           bool starting, bool finishing) {
    return drawRsync(progress2Line(numberForm, now, transferStart, totals, starting, finishing), INFO_PROGRESS2,
                     starting, finishing);
}

}  // namespace _zyr::driver::transfer
