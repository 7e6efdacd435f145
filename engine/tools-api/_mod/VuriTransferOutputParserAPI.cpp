#include "engine/tools-api/_mod/VuriTransferOutputParserAPI.h"

#include <memory>

#include "engine/tools-api/output/parser/ZyrTransferOutputParser.h"
#include "engine/transfer/output/ZyrdtOutputHeader.h"
#include "engine/transfer/output/ZyrdtOutputRecord.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace zyr::_mod {

output::parser::ZyrTransferOutputParser& VuriTransferOutputParserAPI::_checked() const {
    if (_parser == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    return *_parser;
}

void VuriTransferOutputParserAPI::reset() {
    _checked().reset();
}

std::unique_ptr<_zyr::driver::transfer::ZyrdtOutputHeader> VuriTransferOutputParserAPI::createNextHeader() {
    const std::unique_ptr<output::parser::ZyrTransferOutputHeader> header(_checked().createNextHeader());
    if (!header) return nullptr;
    return _zyr::driver::transfer::ZyrdtOutputHeader::createInstance(header->getType(), header->getIndex(),
                                                                     header->getValue());
}

std::unique_ptr<_zyr::driver::transfer::ZyrdtOutputRecord> VuriTransferOutputParserAPI::createNextRecord() {
    const std::unique_ptr<output::parser::ZyrTransferOutputRecord> record(_checked().createNextRecord());
    if (!record) return nullptr;
    return _zyr::driver::transfer::ZyrdtOutputRecord::createInstance(record->getResult(), record->getReason(),
                                                                     record->getOperationType(), record->getSequence(),
                                                                     record->getSourceIndex(), record->getPath());
}

}  // namespace zyr::_mod
