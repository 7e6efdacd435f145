#!/usr/bin/env bash
# Fails when a C or C++ file of the tree is not formatted as .clang-format
# says. Pass --fix to format them in place.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT="${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format)}"
mode=(--dry-run --Werror)
if [ "${1:-}" = "--fix" ]; then mode=(-i); fi
git ls-files -z '*.c' '*.h' '*.cpp' '*.hpp' | xargs -0 -P "$(nproc)" -n 50 "$CLANG_FORMAT" "${mode[@]}"
