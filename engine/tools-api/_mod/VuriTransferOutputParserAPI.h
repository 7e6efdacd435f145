#pragma once

#include "engine/transfer/output/VuriTransferOutputParser.h"

namespace zyr::output::parser {
class ZyrTransferOutputParser;
}

namespace zyr::_mod {

// The framework's reader of result records over a program's own parser
// (borrowed): each header and record it hands out becomes the framework's
// and is deleted. Without a parser every call is SefoIllegalStateException.
class VuriTransferOutputParserAPI : public _zyr::driver::transfer::VuriTransferOutputParser {
public:
    static constexpr const char* CLAZZ_ = "zyr::_mod::VuriTransferOutputParserAPI";

    explicit VuriTransferOutputParserAPI(output::parser::ZyrTransferOutputParser* parser) : _parser(parser) {}

    void reset() override;
    std::unique_ptr<_zyr::driver::transfer::ZyrdtOutputHeader> createNextHeader() override;
    std::unique_ptr<_zyr::driver::transfer::ZyrdtOutputRecord> createNextRecord() override;

private:
    output::parser::ZyrTransferOutputParser& _checked() const;

    output::parser::ZyrTransferOutputParser* _parser;
};

}  // namespace zyr::_mod
