#include "engine/tools-api/_mod/ZyrTransferQuestionAPIHandlers.h"

#include <time.h>

#include <exception>

#include "engine/tools-api/interaction/ZyrTransferInteractionHandler.h"
#include "engine/transfer/interaction/VuriTransferFileFilterEventHandler.h"
#include "engine/transfer/interaction/ZyrdtOverwriteConfirmationEventHandler.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr::_mod {

namespace ti = _zyr::driver::transfer::interaction;
using sefo::util::interaction::SefoInteractiveEventResponse;

namespace {

// Asks, unless the handler no longer answers the question; a handler that
// throws gives no answer and one INFO line.
template <class Ask>
SefoInteractiveEventResponse* ask(const char* tag, bool answers, const char* text, Ask question) {
    if (!answers) throw sefo::_rt::SefoIllegalStateException(tag, __LINE__);
    try {
        return question();
    } catch (const std::exception& e) {
        _SEFOLogInfo(tag, 0, __LINE__, text, e.what());
        return nullptr;
    }
}

}  // namespace

class ZyrTransferQuestionAPIHandlers::Overwrite : public ti::ZyrdtOverwriteConfirmationEventHandler {
public:
    Overwrite(interaction::ZyrTransferInteractionHandler* handler, const char* tag) : _handler(handler), _tag(tag) {}

protected:
    SefoInteractiveEventResponse* _createPerform(const ti::ZyrdtOverwriteConfirmationEvent& event) override {
        return ask(_tag, _handler->isOverwriteConfirmationEnabled(),
                   "Returning no response on request of confirmation on overwriting file because of an user thrown "
                   "exception : %s.",
                   [&] {
                       struct tm source {};
                       struct tm destination {};
                       event.querySourceDataAndTimeModified(&source);
                       event.queryDestinationDataAndTimeModified(&destination);
                       bool toAll = false;
                       const bool overwrite = _handler->onOverwriteRequested(
                           event.getPath(), event.getSourcePath(), event.getSourceSize(), source,
                           event.getDestinationPath(), event.getDestinationSize(), destination, toAll);
                       return ti::ZyrdtOverwriteConfirmationEventResponse::createInstance(overwrite, toAll);
                   });
    }

private:
    interaction::ZyrTransferInteractionHandler* _handler;
    const char* _tag;
};

class ZyrTransferQuestionAPIHandlers::FileFilter : public ti::VuriTransferFileFilterEventHandler {
public:
    FileFilter(interaction::ZyrTransferInteractionHandler* handler, const char* tag) : _handler(handler), _tag(tag) {}

protected:
    SefoInteractiveEventResponse* _createPerform(const ti::VuriTransferFileFilterEvent& event) override {
        return ask(_tag, _handler->isFileFilterEnabled(),
                   "Returning no response on request of confirmation on filtering file because of an user thrown "
                   "exception : %s.",
                   [&] {
                       struct tm source {};
                       struct tm destination {};
                       event.querySourceDataAndTimeModified(&source);
                       event.queryDestinationDataAndTimeModified(&destination);
                       const bool pass = _handler->onFileRequested(
                           event.getSourceInfo(), event.getSourceIndex(), event.getSourcePath(), event.getSourceSize(),
                           source, event.getDestinationInfo(), event.getDestinationPath(), event.getDestinationSize(),
                           destination);
                       return ti::VuriTransferFileFilterEventResponse::createInstance(pass);
                   });
    }

private:
    interaction::ZyrTransferInteractionHandler* _handler;
    const char* _tag;
};

ZyrTransferQuestionAPIHandlers::ZyrTransferQuestionAPIHandlers() = default;
ZyrTransferQuestionAPIHandlers::~ZyrTransferQuestionAPIHandlers() = default;

std::unique_ptr<ZyrTransferQuestionAPIHandlers> ZyrTransferQuestionAPIHandlers::createInstance(
    interaction::ZyrTransferInteractionHandler* handler, const char* overwriteTag, const char* fileFilterTag,
    std::unique_ptr<ZyrTransferQuestionAPIHandlers> previous) {
    std::unique_ptr<ZyrTransferQuestionAPIHandlers> questions(new ZyrTransferQuestionAPIHandlers());
    if (handler == nullptr) return questions;
    if (handler->isOverwriteConfirmationEnabled()) {
        questions->_overwrite = std::make_unique<Overwrite>(handler, overwriteTag);
    } else if (previous) {
        questions->_overwrite = std::move(previous->_overwrite);
    }
    if (handler->isFileFilterEnabled()) {
        questions->_fileFilter = std::make_unique<FileFilter>(handler, fileFilterTag);
    } else if (previous) {
        questions->_fileFilter = std::move(previous->_fileFilter);
    }
    return questions;
}

ZyrTransferQuestionAPIHandlers::OverwriteHandler* ZyrTransferQuestionAPIHandlers::overwrite() const {
    return _overwrite.get();
}

ZyrTransferQuestionAPIHandlers::FileFilterHandler* ZyrTransferQuestionAPIHandlers::fileFilter() const {
    return _fileFilter.get();
}

}  // namespace zyr::_mod
