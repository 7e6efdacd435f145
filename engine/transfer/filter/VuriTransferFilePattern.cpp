#include "engine/transfer/filter/VuriTransferFilePattern.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include <boost/algorithm/string/replace.hpp>
#include <boost/regex.hpp>

#include "engine/operations/VuriUtility.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::driver::transfer::filter {

namespace {

constexpr const char* kClazz = "_zyr::driver::transfer::filter::VuriTransferFilePattern";

[[noreturn]] void refuse(int32_t line, const std::string& why) {
    throw sefo::_rt::SefoIllegalArgumentException(kClazz, line, "The pattern is no valid expression: " + why);
}

boost::regex compileExpression(const std::string& expression) {
    try {
        return boost::regex(expression);
    } catch (const boost::regex_error& e) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "compile refused %s (%s).", ZyrdtSafeName::escape(expression).c_str(),
                      ZyrdtSafeName::escape(e.what()).c_str());
        refuse(__LINE__, ZyrdtSafeName::escape(e.what()));
    }
}

// Finds the end of a bracket expression the way the expression library
// reads one, on a text it has accepted already: "^" right after the "["
// negates, a "]" first is a member, a member may be a backslash escape, a
// "[." collating name or a "[" alone, two members joined by "-" are a range,
// and "[:name:]" and "[=name=]" are a class and an equivalence.
class BracketScanner {
public:
    BracketScanner(const std::string& text, size_t open) : _text(text), _position(open + 1) {}

    // The position of the closing "]".
    size_t end() {
        const size_t base = _position;
        size_t itemBase = _position;
        while (_position < _text.size()) {
            switch (_text[_position]) {
                case '^':
                    if (_position == base) {
                        itemBase = ++_position;
                    } else {
                        _member();
                    }
                    break;
                case ']':
                    if (_position != itemBase) {
                        return _position;
                    }
                    _member();
                    break;
                case '[':
                    _inner();
                    break;
                default:
                    _member();
                    break;
            }
        }
        refuse(__LINE__, "unbalanced bracket expression");
    }

private:
    char _at(size_t position) const { return position < _text.size() ? _text[position] : '\0'; }

    void _skipName(char closing) {
        // The name has at least one character and ends at the first
        // closing character, which a "]" follows.
        const size_t close = _text.find(closing, _position + 3);
        if (close == std::string::npos || _at(close + 1) != ']') {
            refuse(__LINE__, "unbalanced bracket expression");
        }
        _position = close + 2;
    }

    void _inner() {
        const char kind = _at(_position + 1);
        if (kind != ':' && kind != '=') {
            _member();
            return;
        }
        if (kind == ':' && _empty && _position + 5 < _text.size() && _text[_position + 3] == ':' &&
            (_text[_position + 2] == '<' || _text[_position + 2] == '>') &&
            _text.compare(_position + 4, 2, "]]") == 0) {
            // "[[:<:]]" and "[[:>:]]" are word boundaries of the expression
            // syntax, which no glob has.
            refuse(__LINE__, "word boundary");
        }
        _skipName(kind);
        _empty = false;
    }

    void _literal() {
        if (_at(_position) == '\\') {
            // Only punctuation is escaped here: one character follows.
            _position += 2;
        } else if (_at(_position) == '[' && _at(_position + 1) == '.') {
            _skipName('.');
        } else {
            ++_position;
        }
    }

    void _member() {
        _literal();
        if (_at(_position) == '-' && _at(_position + 1) != ']' && _position + 1 < _text.size()) {
            ++_position;
            _literal();
        }
        _empty = false;
    }

    const std::string& _text;
    size_t _position;
    bool _empty = true;
};

// The two-letter names of collating elements inside a bracket expression.
std::vector<std::string> twoLetterNames(const std::string& bracket) {
    std::vector<std::string> names;
    for (size_t position = bracket.find("[="); position != std::string::npos;
         position = bracket.find("[=", position + 1)) {
        if (position + 5 < bracket.size() && bracket.compare(position + 4, 2, "=]") == 0) {
            names.push_back(bracket.substr(position + 2, 2));
        }
    }
    return names;
}

bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The letter pairs that "[[=xy=]]" takes as one element, found once per
// name for the process: the library's table of such names is short and
// fixed, and a peer's patterns must not make us search it again and again.
std::vector<std::pair<unsigned char, unsigned char>> pairsOfName(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::vector<std::pair<unsigned char, unsigned char>>> known;
    const std::lock_guard<std::mutex> lock(mutex);
    auto found = known.find(name);
    if (found != known.end()) {
        return found->second;
    }
    std::vector<std::pair<unsigned char, unsigned char>> pairs;
    try {
        const boost::regex element("[[=" + name + "=]]");
        for (unsigned first = 0; first < 256; ++first) {
            for (unsigned second = 0; second < 256; ++second) {
                if (!isLetter(static_cast<unsigned char>(first)) || !isLetter(static_cast<unsigned char>(second))) {
                    continue;
                }
                const char text[] = {static_cast<char>(first), static_cast<char>(second)};
                if (boost::regex_match(text, text + 2, element)) {
                    pairs.emplace_back(static_cast<unsigned char>(first), static_cast<unsigned char>(second));
                }
            }
        }
    } catch (const boost::regex_error&) {
        // Not a name of the library: the whole expression was refused
        // before.
    }
    known.emplace(name, pairs);
    return pairs;
}

// The bytes one atom takes, asked of the expression library itself, so that
// classes, ranges and equivalences mean here what they mean there.
std::array<bool, 256> singlesOf(const boost::regex& atom) {
    std::array<bool, 256> singles{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        singles[byte] = boost::regex_match(&c, &c + 1, atom);
    }
    return singles;
}

std::string translatePiece(const std::string& piece) {
    using boost::algorithm::replace_all;
    std::string text = piece;
    replace_all(text, "\\", "\\\\");
    for (const char* special : {".", "+", "^", "$", "|", "{", "}", "(", ")"}) {
        replace_all(text, special, std::string("\\") + special);
    }
    if (_zyr::driver::VuriUtility::hasWildcards(piece)) {
        // No "/" occurs inside a piece, so "/*" marks a single star until
        // the double stars have been taken.
        replace_all(text, "*", "/*");
        replace_all(text, "/*/*", ".*");
        replace_all(text, "/*", "[^/]*");
        replace_all(text, "?", "[^/]");
    }
    return text;
}

}  // namespace

std::string VuriTransferFilePattern::toExpression(const std::string& pattern) {
    std::string expression = "^";
    if (pattern.front() != '/') {
        expression += ".*/";
    }
    size_t start = 0;
    while (start <= pattern.size()) {
        const size_t slash = pattern.find('/', start);
        const size_t end = slash == std::string::npos ? pattern.size() : slash;
        if (end > start) {
            expression += translatePiece(pattern.substr(start, end - start));
        }
        if (slash == std::string::npos) {
            break;
        }
        expression += '/';
        start = slash + 1;
    }
    expression += '$';
    return expression;
}

std::shared_ptr<const VuriTransferFilePattern> VuriTransferFilePattern::compile(const std::string& expression) {
    // The library judges the whole text first: what it refuses stays
    // refused, with its own reason.
    compileExpression(expression);
    if (expression.size() < 2 || expression.front() != '^' || expression.back() != '$') {
        refuse(__LINE__, "not anchored");
    }
    const std::string body = expression.substr(1, expression.size() - 2);

    struct Atom {
        std::string text;
        bool repeated = false;
    };
    std::vector<Atom> atoms;
    for (size_t position = 0; position < body.size();) {
        size_t end = position + 1;
        if (body[position] == '[') {
            end = BracketScanner(body, position).end() + 1;
        } else if (body[position] == '\\') {
            end = position + 2;
        } else if (std::strchr("*+?{}()|^$", body[position]) != nullptr) {
            refuse(__LINE__, "unexpected operator");
        }
        Atom atom;
        atom.text = body.substr(position, end - position);
        position = end;
        if (position < body.size() && body[position] == '*') {
            atom.repeated = true;
            ++position;
        }
        atoms.push_back(std::move(atom));
    }

    std::shared_ptr<VuriTransferFilePattern> pattern(new VuriTransferFilePattern());
    pattern->_atoms = atoms.size();
    pattern->_words = atoms.size() / 64 + 1;
    pattern->_takes.assign(256 * pattern->_words, 0);
    pattern->_repeated.assign(pattern->_words, 0);
    std::map<std::string, std::array<bool, 256>> singlesByText;
    for (size_t index = 0; index < atoms.size(); ++index) {
        const Atom& atom = atoms[index];
        const uint64_t bit = uint64_t{1} << (index % 64);
        const size_t word = index / 64;
        if (atom.repeated) {
            pattern->_repeated[word] |= bit;
        }
        auto known = singlesByText.find(atom.text);
        const bool firstSeen = known == singlesByText.end();
        if (firstSeen) {
            known = singlesByText.emplace(atom.text, singlesOf(compileExpression(atom.text))).first;
        }
        const std::vector<std::string> names =
            atom.text.front() == '[' ? twoLetterNames(atom.text) : std::vector<std::string>();
        if (names.empty()) {
            for (unsigned byte = 0; byte < 256; ++byte) {
                if (known->second[byte]) {
                    pattern->_takes[byte * pattern->_words + word] |= bit;
                }
            }
            continue;
        }
        TwoLetterAtom twoLetters;
        twoLetters.index = index;
        twoLetters.singles = known->second;
        const boost::regex alone = compileExpression(atom.text);
        for (const std::string& name : names) {
            for (const auto& [first, second] : pairsOfName(name)) {
                const char text[] = {static_cast<char>(first), static_cast<char>(second)};
                // The letter after the atom needs no escape.
                const boost::regex followed(atom.text + text[1]);
                TwoLetterAtom::Pair pair{first, second, boost::regex_match(text, text + 2, followed),
                                         boost::regex_match(text, text + 2, alone)};
                twoLetters.pairs.push_back(pair);
            }
        }
        pattern->_twoLetterAtoms.push_back(std::move(twoLetters));
    }
    return pattern;
}

// Adds the atoms reached from the states by passing repeated atoms without
// taking a character: from a state at the start of a run of repeated atoms
// every state up to the first one after the run. Adding the run to the
// states that lie in it carries a one from the lowest such state to the end
// of the run, and the difference to the run is exactly that stretch.
void VuriTransferFilePattern::_closure(std::vector<uint64_t>& states) const {
    unsigned __int128 carry = 0;
    for (size_t word = 0; word < _words; ++word) {
        const uint64_t inRun = states[word] & _repeated[word];
        const unsigned __int128 sum = static_cast<unsigned __int128>(inRun) + _repeated[word] + carry;
        states[word] |= static_cast<uint64_t>(sum) ^ _repeated[word];
        carry = sum >> 64;
    }
}

bool VuriTransferFilePattern::matches(const std::string& text) const {
    std::vector<uint64_t> states(_words, 0);
    std::vector<uint64_t> next(_words, 0);
    // States that a two-letter element reaches after the next character.
    std::vector<uint64_t> later(_words, 0);
    std::vector<uint64_t> afterLater(_words, 0);
    states[0] = 1;
    _closure(states);
    const auto reach = [this](std::vector<uint64_t>& into, size_t atom) {
        const size_t target = (_repeated[atom / 64] >> (atom % 64)) & 1 ? atom : atom + 1;
        into[target / 64] |= uint64_t{1} << (target % 64);
    };
    for (size_t position = 0; position < text.size(); ++position) {
        const auto c = static_cast<unsigned char>(text[position]);
        const uint64_t* takes = &_takes[c * _words];
        uint64_t shifted = 0;
        bool any = false;
        for (size_t word = 0; word < _words; ++word) {
            const uint64_t taken = states[word] & takes[word];
            const uint64_t advancing = taken & ~_repeated[word];
            next[word] = (taken & _repeated[word]) | (advancing << 1) | shifted | later[word];
            shifted = advancing >> 63;
            afterLater[word] = 0;
        }
        for (const TwoLetterAtom& atom : _twoLetterAtoms) {
            if (((states[atom.index / 64] >> (atom.index % 64)) & 1) == 0) {
                continue;
            }
            bool takesOne = atom.singles[c];
            if (position + 1 < text.size()) {
                const auto following = static_cast<unsigned char>(text[position + 1]);
                for (const TwoLetterAtom::Pair& pair : atom.pairs) {
                    if (pair.first == c && pair.second == following) {
                        takesOne = pair.takesOne;
                        if (pair.takesTwo) {
                            reach(afterLater, atom.index);
                        }
                        break;
                    }
                }
            }
            if (takesOne) {
                reach(next, atom.index);
            }
        }
        _closure(next);
        states.swap(next);
        later.swap(afterLater);
        for (size_t word = 0; word < _words && !any; ++word) {
            any = states[word] != 0 || later[word] != 0;
        }
        if (!any) {
            return false;
        }
    }
    return ((states[_atoms / 64] >> (_atoms % 64)) & 1) != 0;
}

}  // namespace _zyr::driver::transfer::filter
