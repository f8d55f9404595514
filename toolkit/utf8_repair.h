#pragma once
// Text from outside (a stored city, a weather answer) may not be UTF-8. Drawing repairs it as
// GLib does; what the toolkit writes out about the text (the laid-out tree) repairs it the same
// way, so the tree shows the text that was drawn.
#include <string>
#include <string_view>

namespace purrcast::ui {

// The text with every byte that does not begin a valid UTF-8 sequence (a stray continuation, a
// cut or overlong sequence, a surrogate, a NUL) replaced by U+FFFD, one for each such byte, as
// g_utf8_make_valid does. Valid text comes back unchanged.
std::string repairedUtf8(std::string_view text);

}  // namespace purrcast::ui
