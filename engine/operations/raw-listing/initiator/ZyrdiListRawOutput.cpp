/*
 * Puts a listing's settings and paths into lines for the parameter file and the file-operation
 * log, each written only if its target is there.
 */
#include "engine/operations/raw-listing/initiator/ZyrdiListRawOutput.h"

#include "engine/operations/files/VuriSafeName.h"

namespace _zyr::driver::listraw::initiator {

void ZyrdiListRawOutput::parametersDetermined(bool queryType, const std::string& options) const {
    if (_parameter == nullptr) return;
    _write(_parameter, std::string("OPT query_type ") + (queryType ? "yes" : "no"));
    // Escaped because the text comes from the peer: a line break in it would otherwise start a
    // line of its own.
    _write(_parameter, "OPT options " + VuriSafeName::escape(options));
}

void ZyrdiListRawOutput::fileDetermined(uint32_t index, const std::string& path) const {
    _writeParameterPath("FILE", index, path);
}

void ZyrdiListRawOutput::filePerforming(const std::string& path) const {
    if (_fileOperation != nullptr) _writeFileOperation("ListFilesRawFormat[LR] " + VuriSafeName::escape(path));
}

}  // namespace _zyr::driver::listraw::initiator
