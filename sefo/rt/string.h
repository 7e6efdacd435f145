#pragma once
// The portable string layer: one vocabulary for text ("t" is the platform's
// 8-bit string type). Forwarders to the standard C string routines under
// portable names, conversions between numbers, bytes and text, small exactly
// defined edits of buffers and strings, and two line readers. The process code
// page and the wide-string conversions are in sefo/lang/codepage.h.
//
// Each operation with a t form and an underscore form behaves identically in
// both: the t form is the text form, the underscore form the 8-bit one.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <istream>
#include <string>

namespace sefo::_rt {

// ---- conversions ----
std::string to_tstring(int value);
std::string to_tstring(long value);
std::string to_tstring(long long value);
std::string to_tstring(unsigned int value);
std::string to_tstring(unsigned long value);
std::string to_tstring(unsigned long long value);
std::string to_tstring(float value);
std::string to_tstring(double value);
std::string to_tstring(long double value);
// A copy of zero-terminated characters (not null).
std::string to_tstring(const char* text);
// Exactly the first n bytes.
std::string to_tstring(const char* text, size_t n);
std::string to_string(const std::string& text);
// Two lower-case hexadecimal digits per byte.
std::string to_hex_tstring(const unsigned char* bytes, size_t n);

// ---- forwarders to the standard routines ----
size_t tcslen(const char* s);
size_t _strlen(const char* s);
int tcscmp(const char* a, const char* b);
int _strcmp(const char* a, const char* b);
int tcsncmp(const char* a, const char* b, size_t n);
int _strncmp(const char* a, const char* b, size_t n);
int tcscasecmp(const char* a, const char* b);
int _strcasecmp(const char* a, const char* b);
int tcsncasecmp(const char* a, const char* b, size_t n);
int _strncasecmp(const char* a, const char* b, size_t n);
const char* tcsstr(const char* haystack, const char* needle);
const char* _strstr(const char* haystack, const char* needle);
const char* tstrcasestr(const char* haystack, const char* needle);
const char* tcschr(const char* s, int c);
// strtok_r: empty fields are skipped.
char* tcstok_s(char* str, const char* delimiters, char** context);
char* _strtok_s(char* str, const char* delimiters, char** context);
int ttoi(const char* s);
long long ttoll(const char* s);
unsigned long long tcstoull(const char* s, char** end, int base);

// ---- parsing, copying and editing ----
// Up to eight hexadecimal digits (leading blanks allowed); 0 when none.
int txtoi(const char* text);
// Copies source and terminator; 22 when it does not fit in size bytes (the
// destination then holds an empty text) or an argument is missing.
int tcscpy_s(char* dest, size_t size, const char* src);
// strncpy of count bytes (no terminator added when count bytes were copied);
// 22 and nothing written when count exceeds size or an argument is missing.
int tcsncpy_s(char* dest, size_t size, const char* src, size_t count);
int _strncpy_s(char* dest, size_t size, const char* src, size_t count);
// A tokenizer that keeps empty fields; buffer null continues at *cursor.
char* tcstok_e(char* buffer, const char* delimiters, char** cursor);
char* _strtok_e(char* buffer, const char* delimiters, char** cursor);
// Cuts the buffer at its first CR, LF or terminator; *cutAtBreak tells
// whether the cut was at a line break.
void ttrim_line_breaks(char* buffer, bool* cutAtBreak = nullptr);
void _trim_line_breaks(char* buffer, bool* cutAtBreak = nullptr);
std::string tstring_trim_line_breaks(const std::string& text);
// Trims blanks (space, tab) in place; the buffer holds length + 1 bytes when
// it has no terminator within length. The trimmed text inside the buffer.
char* ttrim_white_spaces(char* buffer, size_t length);
char* _trim_white_spaces(char* buffer, size_t length);
std::string tstring_trim_white_spaces(const std::string& text);
// Replaces the separator by "/" within length bytes and terminates there.
void treplace_path_separators(char* buffer, size_t length, char separator);
// "./a" -> "a"; anything else unchanged.
std::string tcut_curdir_description(const std::string& path);
// Pads the text to exactly width characters (width < size); 0 or -1.
int tcspadhead(char* buffer, size_t size, size_t width, char fill);
int tcspadtail(char* buffer, size_t size, size_t width, char fill);
// Replace the first / last occurrence (head: only at position 0; tail: only
// ending at the end); true when a replacement was made.
bool tstring_replace(std::string& text, const std::string& search, const std::string& replacement);
bool tstring_rreplace(std::string& text, const std::string& search, const std::string& replacement);
bool tstring_replace_head(std::string& text, const std::string& search, const std::string& replacement);
bool tstring_replace_tail(std::string& text, const std::string& search, const std::string& replacement);
// Replaces every occurrence, never searching inside a replacement; the
// number of replacements (0 for an empty search text).
size_t tstring_replace_all(std::string& text, const std::string& search, const std::string& replacement);
size_t string_replace_all(std::string& text, const std::string& search, const std::string& replacement);
// Appends exactly count fill characters.
void tstring_pad_tail(std::string& text, size_t count, char fill);
// Overwrites every character with a zero byte, keeping the length (wipes
// credentials; the write cannot be optimised away).
void tsclear(std::string& text);
void _sclear(std::string& text);

// Reads one line from the stream and appends it to line; the flags are only
// ever set. SefoNullPointerException for a missing stream or buffer,
// SefoIllegalArgumentException for a size of 0 or less.
void _getline(FILE* stream, std::string& line, bool& read, bool& end, char* buffer, int size);
// The string-stream counterpart; the carriage return stays in the line.
// Its debug lines carry lengths, never line contents.
void _getline_str_is(std::istream& stream, std::string& line, bool& read, bool& eofOrError, char* buffer,
                     std::streamsize size);

}  // namespace sefo::_rt
