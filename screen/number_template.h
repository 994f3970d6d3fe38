// "#,###,###.## DM"-style templates: the one way amounts and numbers reach the screen and the printer.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace talkas {

// Runs of "#" (with "," among them and optionally "." and more "#") are numeric fields, filled from left
// to right with the values; everything else is literal. Rounds halves away from zero; a number too wide
// for its field is written as "%" and the whole number, and the rest of the line moves right.
std::string FormatTemplate(std::string_view templ, std::initializer_list<float> values);

}  // namespace talkas
