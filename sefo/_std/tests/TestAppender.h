#pragma once
// A file appender owned by a test: disposed of and freed with its handle.
#include <cstdlib>
#include <memory>

#include "sefo/_std/fileappender.h"

namespace sefo_std_test {

struct AppenderDeleter {
    void operator()(SEFOFileAppender* a) const {
        SEFOFileAppenderDispose(a);
        std::free(a);
    }
};
using Appender = std::unique_ptr<SEFOFileAppender, AppenderDeleter>;

}  // namespace sefo_std_test
