#pragma once

#include <cstdint>
#include <string>

namespace _zyr::driver::listraw {

// One piece of listing text as it travels in one text block: its
// sequence, the text in the host encoding and whether a line break follows
// it. Passed by value: each side has its own, and a hand-over between
// threads moves it.
class VuriListRawText {
public:
    VuriListRawText(uint16_t sequence, std::string text, bool includeLineBreak)
        : _sequence(sequence), _text(std::move(text)), _includeLineBreak(includeLineBreak) {}

    uint16_t getSequence() const { return _sequence; }
    const std::string& getText() const { return _text; }
    bool includeLineBreak() const { return _includeLineBreak; }

private:
    uint16_t _sequence;
    std::string _text;
    bool _includeLineBreak;
};

}  // namespace _zyr::driver::listraw
