#pragma once
// Compressed input that is corrupt (zlib reported a data error).
#include <string>

#include "sefo/rt/SefoException.h"

namespace sefo {
namespace util {
namespace zip {

class SefoDataFormatException : public sefo::_rt::SefoException {
public:
    SefoDataFormatException();
    SefoDataFormatException(const SefoDataFormatException& other);
    SefoDataFormatException(std::string clazzName, int32_t lineNumber);
    SefoDataFormatException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause);
    SefoDataFormatException(std::string clazzName, int32_t lineNumber, std::string message);
    SefoDataFormatException(std::string clazzName, int32_t lineNumber, std::string message,
                            const sefo::_rt::SefoException* cause);
    virtual ~SefoDataFormatException();
    SefoDataFormatException& operator=(const SefoDataFormatException& other);

    virtual const char* what() const noexcept override;
    virtual sefo::_rt::SefoException* createClone() const override;
};

}  // namespace zip
}  // namespace util
}  // namespace sefo
