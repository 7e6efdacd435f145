#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "engine/protocol/interaction/ZyrpWipedString.h"

namespace _zyr::proto::interaction::handler {

// Where the console default handlers ask their questions. The process's
// console writes prompts to the controlling terminal (standard output when
// there is none) and reads answers from standard input; a console made from
// two streams writes to and reads from those. Each question, prompt and
// answer, is asked under the process's standard-output lock, so that
// concurrent sessions never interleave their prompts. Answers are at most 99
// characters; the buffer they are read into is wiped after use.
class ZyrpConsole {
public:
    static constexpr size_t ANSWER_BUFFER_SIZE = 100;

    // The process's console.
    static ZyrpConsole& standard();

    // Prompts go to output, answers come from input; neither is owned.
    ZyrpConsole(FILE* input, FILE* output) : _input(input), _output(output) {}
    ZyrpConsole(const ZyrpConsole&) = delete;
    ZyrpConsole& operator=(const ZyrpConsole&) = delete;

    // Writes the prompt (no line break added) and reads one visible line,
    // cut at its first carriage return or line feed and at 99 characters;
    // the whole line is consumed, so what lies beyond the characters kept
    // cannot answer the next question. Empty at end of input or on a read
    // error.
    ZyrpWipedString askVisible(const std::string& prompt);
    // A yes-or-no question: the prompt, then one whole line as with
    // askVisible; yes when it begins with "y" or "Y", so anything else,
    // the empty line and the end of input are no.
    bool askYes(const std::string& prompt);
    // Writes the prompt and reads one line with echo off (when the input is
    // a terminal), cut at its first line feed; the whole line is consumed.
    // A line break is written after it. Empty at end of input or on error.
    ZyrpWipedString askHidden(const std::string& prompt);

private:
    void _write(const std::string& text);

    FILE* _input;
    // Null for the process's console: prompts go to the terminal.
    FILE* _output;
};

}  // namespace _zyr::proto::interaction::handler
