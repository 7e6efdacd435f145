/*
 * Builds the source and destination sides of a question from the offered file's record and the
 * look taken at its destination, logs both, then passes them to the manager and returns its
 * answer. The source's size and time are the counterpart's values kept in the record. The
 * destination's size comes from the look passed in, its time from attributes read into the record.
 * Paths are escaped for the log only; the manager gets them as they are.
 */
#include "engine/transfer/responder/offers/ZyrdtrFileQuestions.h"

#include <string>

#include "engine/transfer/files/ZyrdtFile.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/interaction/ZyrdtQuestionGathering.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFile.h"

namespace _zyr::driver::transfer::responder {

namespace {

// The attributes are read before the time is asked for, since the record's modification time is
// taken from them.
struct tm destinationTime(ZyrdtFile& file) {
    file.readFileAttributes(0);
    struct timespec modified {};
    return interaction::questionLocalTime(ZyrdtrFileValidation::TAG_, file.getMTime(&modified));
}

// Year, month, day, hour, minute and second of a broken-down time.
std::string shown(const struct tm& t) {
    char text[64];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024/01. A time left all
    // zero prints as 1900/01/00 00:00:00, which is what the log shows for an absent destination.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}
}  // namespace

bool ZyrdtrFileQuestions::requestConfirmUI(ZyrdtrManager& manager, ZyrdtFile& file,
                                           const ZyrdtrDestinationKind& destination) {
    std::string path;
    ZyrdtManager::QuestionFile source;
    ZyrdtManager::QuestionFile target;
    // Declared outside the gathering because the question holds pointers to both times, which must
    // stay valid until the manager has answered.
    struct tm sourceTime {};
    struct tm targetTime {};
    interaction::gatherQuestion(ZyrdtrFileValidation::TAG_, [&] {
        path = sefo::io::SefoFile::normalizeTrailingDirectorySeparator(file.getNormalizedPath(), false);
        source.path = file.getSpecifier();
        source.size = file.getCounterSize();
        sourceTime = interaction::questionLocalTime(ZyrdtrFileValidation::TAG_, file.getCounterLastModified());
        source.modified = &sourceTime;
        target.path = file.getPath();
        target.size = destination.regularFile ? static_cast<int64_t>(destination.length) : 0;
        targetTime = destinationTime(file);
        target.modified = &targetTime;
    });
    _SEFOLogDebug(ZyrdtrFileValidation::TAG_, 0, __LINE__,
                  "request_confirm_ui overwrite_cofirm responder path=%s, src=[%s, %lld, %s], dst=[%s, %lld, %s]",
                  ZyrdtSafeName::escape(path).c_str(), ZyrdtSafeName::escape(source.path).c_str(),
                  static_cast<long long>(source.size), shown(sourceTime).c_str(),
                  ZyrdtSafeName::escape(target.path).c_str(), static_cast<long long>(target.size),
                  shown(targetTime).c_str());
    // Asked after the gathering, so that a failure of the asking itself is not reported as a
    // failure to gather.
    return manager.requestConfirmUI(path, source, target);
}

bool ZyrdtrFileQuestions::requestConfirmFF(ZyrdtrManager& manager, ZyrdtFile& file, const ZyrdtrFileOffer& offer,
                                           const ZyrdtrDestinationKind& destination) {
    ZyrdtManager::FilterFile source;
    ZyrdtManager::FilterFile target;
    struct tm sourceTime {};
    struct tm targetTime {};
    interaction::gatherQuestion(ZyrdtrFileValidation::TAG_, [&] {
        source.exists = true;
        source.directory = offer.isToPerformAsDirectoryNonReferent();
        source.symlink = offer.isToPerformAsLink();
        // Whatever is neither a directory nor a link counts as a regular file here, a device or
        // special file included.
        source.regularFile = !source.directory && !source.symlink;
        source.path = file.getSpecifier();
        source.size = file.getCounterSize();
        sourceTime = interaction::questionLocalTime(ZyrdtrFileValidation::TAG_, file.getCounterLastModified());
        source.modified = &sourceTime;
        target.exists = destination.exists;
        target.path = file.getPath();
        target.modified = &targetTime;
        // Leaves the gathering only: the filter is still asked, with a destination marked absent
        // and its time all zero, and no attributes are read.
        if (!destination.exists) return;
        const ZyrdtrProperties& p = manager.getProperties();
        // A link is shown as what it leads to only if the matching option is on. A link to a
        // 10-byte file is a regular file of size 10 when symbolic links are copied, and otherwise
        // a link whose size is not set.
        if (!destination.symlink) {
            target.regularFile = destination.regularFile;
            target.directory = destination.directory;
        } else if (destination.regularFile && p.isCopySymbolicLink()) {
            target.regularFile = true;
        } else if (destination.directory && p.isFollowSymbolicLink()) {
            target.directory = true;
        } else {
            target.symlink = true;
        }
        if (target.regularFile) target.size = static_cast<int64_t>(destination.length);
        targetTime = destinationTime(file);
    });
    _SEFOLogDebug(ZyrdtrFileValidation::TAG_, 0, __LINE__,
                  "request_confirm_ff file_filter responder src=[%d, %d, %d, %d, %s(%u), %lld, %s], dst=[%d, %d, %d, "
                  "%d, %s, %lld, %s]",
                  source.exists, source.regularFile, source.directory, source.symlink,
                  ZyrdtSafeName::escape(source.path).c_str(), file.getSourceIndex(),
                  static_cast<long long>(source.size), shown(sourceTime).c_str(), target.exists, target.regularFile,
                  target.directory, target.symlink, ZyrdtSafeName::escape(target.path).c_str(),
                  static_cast<long long>(target.size), shown(targetTime).c_str());
    return manager.requestConfirmFF(source, file.getSourceIndex(), target);
}

}  // namespace _zyr::driver::transfer::responder
