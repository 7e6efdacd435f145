#include "engine/tools-api/output/parser/ZyrTransferOutputParser.h"

#include "engine/tools-api/_spi/ZyrSpiUtility.h"

namespace zyr::output::parser {

ZyrTransferOutputHeader* ZyrTransferOutputHeader::createInstance(int32_t type, const std::string& value,
                                                                 uint32_t index) {
    return _spi::ZyrSpiUtility::allocate<ZyrTransferOutputHeader>(CLAZZ_, type, index, value);
}

std::string ZyrTransferOutputHeader::getPathDescription(const std::string& host, uint16_t port,
                                                        const std::string& path) {
    return _spi::ZyrSpiUtility::getPathDescription(host, port, path);
}

ZyrTransferOutputRecord* ZyrTransferOutputRecord::createInstance(const std::string& result, uint16_t reason,
                                                                 const std::string& operationType, uint32_t sequence,
                                                                 uint32_t sourceIndex, const std::string& path) {
    return _spi::ZyrSpiUtility::allocate<ZyrTransferOutputRecord>(CLAZZ_, result, reason, operationType, sequence,
                                                                  sourceIndex, path);
}

}  // namespace zyr::output::parser
