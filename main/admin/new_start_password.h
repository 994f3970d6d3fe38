// The password that guards the new start. It is a setting: talkas.conf holds it only as a salted
// yescrypt hash; without the setting the default password applies. Passwords are CP437 bytes, as the
// keys of the new start arrive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/settings.h"

namespace talkas {

inline constexpr std::string_view kNewStartPasswordSetting = "neustart_passwort";
inline constexpr std::size_t kNewStartPasswordLength = 6;

// A fresh salted hash of the password; "" when libcrypt cannot make one.
std::string HashNewStartPassword(std::string_view password);

// Whether the typed keys are the new-start password: compared through the hash the settings hold, or
// with the default when they hold none. A text that is not six bytes long never matches.
bool IsNewStartPassword(const Settings& settings, std::string_view typed);

// Whether talkas.conf holds a setting that is no whole hash (cut short, edited by hand): no password
// can match it, so the new start says so instead of asking for one.
bool NewStartPasswordSettingDamaged(const Settings& settings);

// Why a new password typed twice is refused (a UTF-8 message for the command line), or nullopt when
// both agree and it is six characters the keyboard of the new start can type.
std::optional<std::string> RefuseNewPassword(std::string_view first, std::string_view second);

// Overwrites the bytes of a text that held typed keys, so that they do not linger in memory.
void WipeText(std::string& text);

}  // namespace talkas
