#include "engine/operations/working-directory/responder/ZyrdrPrintWorkingDirectoryOutput.h"

#include "engine/operations/files/VuriSafeName.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::pwd::responder {

std::string ZyrdrPrintWorkingDirectoryOutputListenerImpl::line(const std::string& directory) {
    return VuriSafeName::escape(directory);
}

void ZyrdrPrintWorkingDirectoryOutputListenerImpl::onWorkingDirectoryReceived(const std::string& directory) {
    _SEFOOLog(_handler, CLAZZ_, 0, __LINE__, "%s", line(directory).c_str());
}

}  // namespace _zyr::driver::pwd::responder
