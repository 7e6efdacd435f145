#pragma once
// The engine's names for the foundation's text helpers. The engine works with
// narrow text, so every helper is the foundation's own function brought into
// this namespace: same arguments, same results, same exceptions.
#include "sefo/lang/codepage.h"
#include "sefo/rt/string.h"

namespace _zyr::_rt {

using sefo::_rt::to_hex_tstring;
using sefo::_rt::to_string;
using sefo::_rt::to_tstring;
using sefo::_rt::to_wstring;

using sefo::_rt::_strcasecmp;
using sefo::_rt::_strcmp;
using sefo::_rt::_strlen;
using sefo::_rt::_strncasecmp;
using sefo::_rt::_strncmp;
using sefo::_rt::_strstr;
using sefo::_rt::tcscasecmp;
using sefo::_rt::tcschr;
using sefo::_rt::tcscmp;
using sefo::_rt::tcslen;
using sefo::_rt::tcsncasecmp;
using sefo::_rt::tcsncmp;
using sefo::_rt::tcsstr;
using sefo::_rt::tstrcasestr;

using sefo::_rt::_strncpy_s;
using sefo::_rt::_strtok_e;
using sefo::_rt::_strtok_s;
using sefo::_rt::tcscpy_s;
using sefo::_rt::tcsncpy_s;
using sefo::_rt::tcstok_e;
using sefo::_rt::tcstok_s;

using sefo::_rt::tcstoull;
using sefo::_rt::ttoi;
using sefo::_rt::ttoll;
using sefo::_rt::txtoi;

using sefo::_rt::_trim_line_breaks;
using sefo::_rt::_trim_white_spaces;
using sefo::_rt::tcut_curdir_description;
using sefo::_rt::treplace_path_separators;
using sefo::_rt::tstring_trim_line_breaks;
using sefo::_rt::tstring_trim_white_spaces;
using sefo::_rt::ttrim_line_breaks;
using sefo::_rt::ttrim_white_spaces;

using sefo::_rt::_sclear;
using sefo::_rt::string_replace_all;
using sefo::_rt::tcspadhead;
using sefo::_rt::tcspadtail;
using sefo::_rt::tsclear;
using sefo::_rt::tstring_pad_tail;
using sefo::_rt::tstring_replace;
using sefo::_rt::tstring_replace_all;
using sefo::_rt::tstring_replace_head;
using sefo::_rt::tstring_replace_tail;
using sefo::_rt::tstring_rreplace;

using sefo::_rt::_getline;
using sefo::_rt::_getline_str_is;

}  // namespace _zyr::_rt
