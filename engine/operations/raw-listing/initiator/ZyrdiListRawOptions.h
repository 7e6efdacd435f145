#pragma once

#include <string>
#include <vector>

namespace _zyr::driver::listraw::initiator {

// The requesting side's listing options as GNU ls is given them: the
// words of the text, each of which must be one of ls's display options
// that neither read a pattern or a number nor follow links below the
// listed paths ("-al", "--full-time", "--group-directories-first",
// "--sort=time" and the like). A word that is no such option, a lone "-"
// or "--", or an option with a value ls does not list here, refuses the
// whole text.
class ZyrdiListRawOptions {
public:
    ZyrdiListRawOptions() = delete;

    // The words of text, split at white space, into words; false with the
    // first word refused in refused.
    static bool read(const std::string& text, std::vector<std::string>& words, std::string& refused);
};

}  // namespace _zyr::driver::listraw::initiator
