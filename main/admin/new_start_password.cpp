#include "main/admin/new_start_password.h"

#include <crypt.h>
#include <string.h>

#include <memory>

namespace talkas {

namespace {

// Only ever compared with, never written to a file.
constexpr std::string_view kDefaultPassword = "KOBALT";

// Compares without stopping at the first difference.
bool SameBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// crypt_rn's working area is large and holds the phrase while it works: kept off the stack and wiped.
struct CryptArea {
  crypt_data data{};
  ~CryptArea() { explicit_bzero(&data, sizeof data); }
};

// The hash of phrase with the setting (a salt or a whole stored hash); "" on failure.
std::string Crypt(const std::string& phrase, const char* setting) {
  auto area = std::make_unique<CryptArea>();
  const char* hash = crypt_rn(phrase.c_str(), setting, &area->data, static_cast<int>(sizeof area->data));
  // Failure is a null pointer or a text starting with "*".
  if (hash == nullptr || hash[0] == '*') return "";
  return hash;
}

// A whole hash: hashing any phrase with it as the setting gives a text just as long that agrees with it
// up to the last '$' (method, cost and salt), and the rest is in the alphabet of the hash.
bool IsWholeHash(const std::string& stored) {
  const std::string probe = Crypt("probe", stored.c_str());
  if (probe.empty() || probe.size() != stored.size()) return false;
  const std::size_t lastDollar = probe.find_last_of('$');
  const std::size_t settingLength = lastDollar == std::string::npos ? 0 : lastDollar + 1;
  if (stored.compare(0, settingLength, probe, 0, settingLength) != 0) return false;
  static constexpr std::string_view kAlphabet =
      "./0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  return stored.find_first_not_of(kAlphabet, settingLength) == std::string::npos;
}

}  // namespace

bool NewStartPasswordSettingDamaged(const Settings& settings) {
  const std::optional<std::string> stored = settings.Get(kNewStartPasswordSetting);
  return stored && !stored->empty() && !IsWholeHash(*stored);
}

void WipeText(std::string& text) {
  explicit_bzero(text.data(), text.capacity());
  text.clear();
}

std::string HashNewStartPassword(std::string_view password) {
  const char* salt = crypt_gensalt("$y$", 0, nullptr, 0);
  if (salt == nullptr) return "";
  std::string phrase(password);
  std::string hash = Crypt(phrase, salt);
  WipeText(phrase);
  return hash;
}

bool IsNewStartPassword(const Settings& settings, std::string_view typed) {
  // A NUL (the first byte of an extended key) would end the phrase early for libcrypt.
  if (typed.size() != kNewStartPasswordLength || typed.find('\0') != std::string_view::npos) return false;
  const std::optional<std::string> stored = settings.Get(kNewStartPasswordSetting);
  if (!stored || stored->empty()) return SameBytes(typed, kDefaultPassword);
  std::string phrase(typed);
  const std::string hash = Crypt(phrase, stored->c_str());
  WipeText(phrase);
  return !hash.empty() && SameBytes(hash, *stored);
}

std::optional<std::string> RefuseNewPassword(std::string_view first, std::string_view second) {
  if (first != second) return "Die beiden Eingaben stimmen nicht überein.";
  if (first.size() != kNewStartPasswordLength) return "Das Passwort muss genau sechs Zeichen lang sein.";
  for (char ch : first)
    if (static_cast<unsigned char>(ch) < 32 || ch == 127)
      return "Das Passwort darf nur Zeichen enthalten, die man tippen kann (keine Steuerzeichen).";
  return std::nullopt;
}

}  // namespace talkas
