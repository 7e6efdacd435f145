#include "engine/tools-api/ZyrLogRollingConfiguration.h"

#include "engine/tools-api/_spi/ZyrSpiUtility.h"

namespace zyr {

namespace {
constexpr const char* CLAZZ = "zyr::ZyrLogRollingConfiguration";
}

ZyrLogRollingConfiguration* ZyrLogRollingConfiguration::createInstanceInFileSize(int64_t fileSize,
                                                                                 int32_t numberOfBackups) {
    return _spi::ZyrSpiUtility::allocate<ZyrLogRollingConfiguration>(CLAZZ, fileSize, numberOfBackups);
}

ZyrLogRollingConfiguration* ZyrLogRollingConfiguration::createInstanceInDatePattern(const std::string& datePattern) {
    return _spi::ZyrSpiUtility::allocate<ZyrLogRollingConfiguration>(CLAZZ, datePattern);
}

}  // namespace zyr
