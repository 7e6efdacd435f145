/*
 * Decides which words of the peer's option text may reach ls, by comparing them with lists of what
 * is permitted, so that an unknown option is refused rather than passed on. read splits the text
 * and hands each word to isOption, which tells clusters of short letters from long options; a long
 * option is looked up in FLAGS without a value and in VALUED with one.
 */
#include "engine/operations/raw-listing/initiator/ZyrdiListRawOptions.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace _zyr::driver::listraw::initiator {

namespace {

// -L (every link followed), -I, -T and -w (which read a value) and -D
// (Emacs' dired marks) are not among them.
constexpr std::string_view SHORT = "aAbBcCdfFgGhHiklmnNopqQrRsStuUvxXZ1";

// Names must match in full: an abbreviation such as "--rec" is refused, although GNU ls itself
// would take it.
constexpr std::string_view FLAGS[] = {"all",
                                      "almost-all",
                                      "author",
                                      "escape",
                                      "ignore-backups",
                                      "directory",
                                      "classify",
                                      "file-type",
                                      "full-time",
                                      "group-directories-first",
                                      "no-group",
                                      "human-readable",
                                      "si",
                                      "dereference-command-line",
                                      "dereference-command-line-symlink-to-dir",
                                      "inode",
                                      "kibibytes",
                                      "numeric-uid-gid",
                                      "literal",
                                      "hide-control-chars",
                                      "show-control-chars",
                                      "quote-name",
                                      "reverse",
                                      "recursive",
                                      "size",
                                      "context"};

// A long option that is permitted only as "name=value", with a value from its list.
struct Valued {
    std::string_view name;
    std::string_view values;  // separated by '|'
};

// "classify" is in FLAGS as well, as it may stand with or without a value. "color" is not, so a
// bare "--color" is refused and only the values that turn colours off pass.
constexpr Valued VALUED[] = {
    {"sort", "none|size|time|version|extension|width"},
    {"time", "atime|access|use|ctime|status|birth|creation|mtime|modification"},
    {"time-style", "full-iso|long-iso|iso|locale"},
    {"quoting-style", "literal|locale|shell|shell-always|shell-escape|shell-escape-always|c|c-maybe|escape"},
    {"indicator-style", "none|slash|file-type|classify"},
    {"format", "across|commas|horizontal|long|single-column|verbose|vertical"},
    {"classify", "always|yes|force|auto|tty|if-tty|never|no|none"},
    {"color", "never|no|none"},
};

// For "size" in "none|size|time", "none" is compared and cut off with its bar, then "size"
// matches. An empty value matches nothing.
bool isOneOf(std::string_view value, std::string_view values) {
    while (!values.empty()) {
        const size_t bar = values.find('|');
        if (values.substr(0, bar) == value) return true;
        // Needed before the cut: npos + 1 is 0, which would remove nothing and repeat the loop
        // forever.
        if (bar == std::string_view::npos) return false;
        values.remove_prefix(bar + 1);
    }
    return false;
}

// "sort=time" is split at the first "=" into "sort" and "time". A bare "sort" is not in FLAGS, so
// "--sort time" is refused at its first word.
bool isLongOption(std::string_view option) {
    const size_t equals = option.find('=');
    if (equals == std::string_view::npos)
        return std::find(std::begin(FLAGS), std::end(FLAGS), option) != std::end(FLAGS);
    const std::string_view name = option.substr(0, equals);
    const std::string_view value = option.substr(equals + 1);
    return std::any_of(std::begin(VALUED), std::end(VALUED),
                       [&](const Valued& v) { return v.name == name && isOneOf(value, v.values); });
}

// "-al" passes as both letters are in SHORT; "-alL" fails as a whole because of the L. A word
// without a leading "-" fails too, so no path can come in among the options.
bool isOption(std::string_view word) {
    if (word.size() < 2 || word[0] != '-') return false;
    if (word[1] == '-') return word.size() > 2 && isLongOption(word.substr(2));
    return word.substr(1).find_first_not_of(SHORT) == std::string_view::npos;
}

}  // namespace

// Blank text is accepted and gives no words. Quotes have no meaning here: they stay part of the
// word and make it fail the comparison.
bool ZyrdiListRawOptions::read(const std::string& text, std::vector<std::string>& words, std::string& refused) {
    words.clear();
    constexpr const char* BLANKS = " \t\n\v\f\r";
    for (size_t at = text.find_first_not_of(BLANKS); at != std::string::npos; at = text.find_first_not_of(BLANKS, at)) {
        const size_t end = text.find_first_of(BLANKS, at);
        std::string word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!isOption(word)) {
            refused = std::move(word);
            // The words accepted so far are dropped, so that a caller never holds part of a
            // refused text.
            words.clear();
            return false;
        }
        words.push_back(std::move(word));
        if (end == std::string::npos) break;
        at = end;
    }
    return true;
}

}  // namespace _zyr::driver::listraw::initiator
