#pragma once
// Writing the logging set-up (the two loggers, the global file appender and
// log handlers) into a byte buffer and rebuilding it in another process. The
// open descriptors travel separately and are put into the rebuilt appenders
// afterwards.
//
// Exports take the buffer's capacity in *length and store the bytes written;
// they return 0, 1 when the buffer is missing or too small (*length then holds
// the size needed), or -1 on failure. Records are in host byte order.
#include <cstddef>

#include "sefo/_std/fileappender.h"
#include "sefo/_std/log.h"

extern "C" {

int SEFOLogExportViaIPC(unsigned char* buffer, size_t* length);
int SEFOLogImportViaIPC(const unsigned char* buffer, size_t length);

int SEFOLogHandlerExportViaIPC(SEFOLogHandler* handler, unsigned char* buffer, size_t* length);
int SEFOLogHandlerExportViaIPCGetFileDescriptors(SEFOLogHandler* handler, int* firstFd, int* secondFd);
int SEFOLogHandlerImportViaIPC(const unsigned char* buffer, size_t length, SEFOLogHandler** handlerOut);
int SEFOLogHandlerImportViaIPCSetFileDsecriptors(SEFOLogHandler* handler, int firstFd, int secondFd);

int SEFOFileAppenderExportViaIPC(SEFOFileAppender* appender, unsigned char* buffer, size_t* length);
int SEFOFileAppenderImportViaIPC(const unsigned char* buffer, size_t length, SEFOFileAppender** appenderOut);

}  // extern "C"
