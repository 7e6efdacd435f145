#pragma once
// A test program that dies of a signal writes the stack it died on to
// standard error first, as "binary(+offset)" lines that addr2line reads, so
// that a crash seen once in a loaded run can still be traced. Signals that
// already have a handler (a sanitizer's) keep it.
namespace zyrtest {

void traceCrashes();

}  // namespace zyrtest
