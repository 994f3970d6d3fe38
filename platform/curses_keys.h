// How the keys curses reports become keys in the programs' form (one byte, or byte 0 plus the scan
// code of the PC keyboard, see platform/console.h). Every key the keyboard has arrives with its PC
// scan code; a key the PC keyboard does not know arrives as keys::Other, so that it still answers a
// "press a key" wait and counts as one key of the new-start password, while fields and menus pass it
// over.
#pragma once

#include <string>
#include <string_view>

namespace talkas {

// A curses key code (get_wch answered KEY_CODE_YES). `name` is what keyname() gives for it: the keys a
// terminal describes beyond the standard set ("kLFT5" for Ctrl-Left) get their codes only at start,
// so they are known by name.
std::string KeyFromCursesCode(int code, std::string_view name);
// The same key with Alt held: the terminal sends it as Esc followed by the key.
std::string AltKeyFromCursesCode(int code, std::string_view name);

// A character the terminal sent (get_wch answered OK).
std::string KeyFromCharacter(char32_t ch);
// A character that came right behind Esc: Alt held with that key.
std::string AltKeyFromCharacter(char32_t ch);

}  // namespace talkas
