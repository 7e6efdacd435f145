#pragma once
// The words of a transfer's three modes, as its option lines and logs show
// them. An out-of-range value has the empty word.
#include <cstdint>

namespace _zyr::driver::transfer {

struct ZyrdtModeWords {
    static constexpr const char* COPY_MODES_[] = {"ALLCOPY", "UPDATE", "DIFF", "DIFF_STRICT", "SYNC"};
    static constexpr const char* OVERWRITE_MODES_[] = {"CONFIRM", "FORCE", "RENAME", "MOVE", "SYNC"};
    static constexpr const char* FAIL_ACTION_MODES_[] = {"HALT", "SKIP", "HALT_EX"};

    static const char* copyMode(int32_t mode) { return _word(COPY_MODES_, mode); }
    static const char* overwriteMode(int32_t mode) { return _word(OVERWRITE_MODES_, mode); }
    static const char* failActionMode(int32_t mode) { return _word(FAIL_ACTION_MODES_, mode); }

private:
    template <int32_t N>
    static const char* _word(const char* const (&words)[N], int32_t mode) {
        return mode >= 0 && mode < N ? words[mode] : "";
    }
};

}  // namespace _zyr::driver::transfer
