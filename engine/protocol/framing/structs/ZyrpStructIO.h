#pragma once

#include <cstddef>

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}

namespace _zyr::proto::msg::_struct {

// The text a structure logs when the stream ends inside it: the count read
// and the count asked.
inline constexpr const char* END_OF_STREAM_FORMAT_ = "Unexpected end of stream (%zu < %zu).";

// Reads exactly length bytes of a structure through the filter. Fewer bytes
// (the end of the stream) log format at INFO with the count read and length
// under clazz, then throw ZyrtIOException naming clazz and line.
void readFully(filter::ZyrpMessageIOFilter* io, void* data, size_t length, const char* clazz, int line,
               const char* format = END_OF_STREAM_FORMAT_);

// The end of the stream inside a structure: logs format (count read, count
// asked) at INFO and throws ZyrtIOException naming clazz and line.
[[noreturn]] void throwEndOfStream(size_t got, size_t wanted, const char* clazz, int line,
                                   const char* format = END_OF_STREAM_FORMAT_);

}  // namespace _zyr::proto::msg::_struct
