#include "engine/operations/remove/initiator/ZyrdiRemoveOutputListener.h"

#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/remove/VuriRemoveFile.h"
#include "engine/operations/remove/responder/ZyrdrRemoveOutputListener.h"

namespace _zyr::driver::remove::initiator {

namespace {
const char* yesNo(bool on) {
    return on ? "yes" : "no";
}
bool isEnterOrExit(const VuriRemoveFile& file) {
    return file.facts().directoryEnter || file.facts().directoryExit;
}
}  // namespace

void ZyrdiRemoveOutputListenerImpl::onFileDetermined(uint32_t targetIndex, const std::string& path) {
    if (_parameter == nullptr) return;
    std::string head = "TARGET";
    if (_numberOfPaths >= 2) head += std::to_string(targetIndex);
    _write(_parameter, head + " " + VuriSafeName::escape(path));
}

void ZyrdiRemoveOutputListenerImpl::onParametersDetermined(bool force, bool recursive, bool deleteEmptyDirectory,
                                                           bool promptEvery, bool promptOnce) {
    if (_parameter == nullptr) return;
    _write(_parameter, std::string("OPT force ") + yesNo(force));
    _write(_parameter, std::string("OPT recursive ") + yesNo(recursive));
    _write(_parameter, std::string("OPT del_empty_dir ") + yesNo(deleteEmptyDirectory));
    _write(_parameter, std::string("OPT prompt_every ") + yesNo(promptEvery));
    _write(_parameter, std::string("OPT prompt_once ") + yesNo(promptOnce));
}

void ZyrdiRemoveOutputListenerImpl::onFileDeleted(const VuriRemoveFile& file) {
    if (_fileOperation == nullptr || isEnterOrExit(file) || !file.deleted) return;
    _writeFileOperation("FileDeleted[FR] " + VuriSafeName::escape(file.path));
}

void ZyrdiRemoveOutputListenerImpl::onFileEnded(const VuriRemoveFile& file, const std::string& status, uint16_t reason,
                                                bool completed) {
    if (isEnterOrExit(file)) return;
    const std::string line = responder::ZyrdrRemoveOutputListenerImpl::line(
        _numberOfPaths, file.getTargetIndex(), file.getSequence(), status, reason, file.getSpecifier(), false, false);
    if (_result != nullptr) _write(_result, line);
    if (_fileOperation == nullptr || !completed) {
        _write(_output, line);
        return;
    }
    if (file.deleted) _writeFileOperation("FR " + VuriSafeName::escape(file.path));
}

}  // namespace _zyr::driver::remove::initiator
