#pragma once

#include <memory>

namespace _zyr::driver::transfer::interaction {
class VuriTransferFileFilterEventHandler;
class ZyrdtOverwriteConfirmationEventHandler;
}  // namespace _zyr::driver::transfer::interaction
namespace zyr::interaction {
class ZyrTransferInteractionHandler;
}

namespace zyr::_mod {

// One transfer side's two questions, overwrite and file filter, each asked
// of the public handler (borrowed) when it has answered, at set-up, that it
// answers that question; an earlier adapter for a question it does not
// answer stays. A handler that throws gives no answer (one INFO line); one
// that no longer answers a question it took is SefoIllegalStateException.
class ZyrTransferQuestionAPIHandlers {
public:
    using OverwriteHandler = _zyr::driver::transfer::interaction::ZyrdtOverwriteConfirmationEventHandler;
    using FileFilterHandler = _zyr::driver::transfer::interaction::VuriTransferFileFilterEventHandler;

    // The tags name the adapters in their log lines. A null handler leaves
    // no question.
    static std::unique_ptr<ZyrTransferQuestionAPIHandlers> createInstance(
        interaction::ZyrTransferInteractionHandler* handler, const char* overwriteTag, const char* fileFilterTag,
        std::unique_ptr<ZyrTransferQuestionAPIHandlers> previous);
    ~ZyrTransferQuestionAPIHandlers();

    // Null when not answered.
    OverwriteHandler* overwrite() const;
    FileFilterHandler* fileFilter() const;

    class Overwrite;
    class FileFilter;

private:
    ZyrTransferQuestionAPIHandlers();

    std::unique_ptr<Overwrite> _overwrite;
    std::unique_ptr<FileFilter> _fileFilter;
};

}  // namespace zyr::_mod
