/*
 * Turns the text of datev.conf into a DatevConfig and a list of problems. LoadDatevConfig fetches
 * the bytes and ParseDatevConfig reads them line by line, going on after a bad line so that one
 * run reports them all. A line either adds an account or fills one of six fixed keys. Account
 * names are kept trimmed, in capitals and in code page 437, the form in which AccountOf looks them
 * up. The config comes back even when there are problems, then with gaps, so a caller has to look
 * at the problems first.
 */
#include "main/exports/datev_config.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>

#include "platform/cp437.h"
#include "screen/field_editor.h"
#include "platform/text.h"

namespace talkas {

namespace {

// True when the text is UTF-8 that code page 437 can hold whole.
bool FitsCp437(std::string_view utf8) { return Utf8FromCp437(Cp437FromUtf8(utf8)) == utf8; }

std::string LineRef(int line) { return "datev.conf Zeile " + std::to_string(line) + ": "; }

}  // namespace

std::string TrimmedName(std::string_view stored) { return std::string(TrimmedView(stored)); }

// Strips blanks and zero bytes from both ends but keeps those inside a name. The result points
// into the caller's text and must not outlive it; TrimmedName makes a copy.
std::string_view TrimmedView(std::string_view stored) {
  while (!stored.empty() && (stored.front() == ' ' || stored.front() == '\0')) stored.remove_prefix(1);
  while (!stored.empty() && (stored.back() == ' ' || stored.back() == '\0')) stored.remove_suffix(1);
  return stored;
}

// Only the padding is removed here, not the case: the stored name must already be in capitals to
// match. The pointer leads into this config, and nullptr means the account has no line.
const DatevAccount* DatevConfig::AccountOf(std::string_view storedName) const {
  auto it = accounts.find(TrimmedName(storedName));
  return it == accounts.end() ? nullptr : &it->second;
}

// For example, "Konto Miete = 4210 automatik" splits into the key "Konto Miete" and the value
// "4210 automatik", and is stored as accounts["MIETE"] = {"4210", true}.
DatevConfigResult ParseDatevConfig(std::string_view text) {
  DatevConfigResult result;
  DatevConfig& config = result.config;
  auto& problems = result.problems;
  struct Key {
    std::string_view name;
    std::string* value;
    // 0 means not seen yet; the checks for repeated and for missing keys both rest on it.
    int line = 0;
    bool required = true;
  };
  Key keys[] = {{"berater", &config.consultant, 0},
                {"mandant", &config.client, 0},
                {"kontenrahmen", &config.chart, 0},
                {"kasse", &config.cashAccount, 0},
                {"einzahlung", &config.depositAccount, 0, false},
                {"auszahlung", &config.withdrawalAccount, 0, false}};
  // Holds accepted lines only, so a refused line does not block a later correct one for the same
  // account.
  std::map<std::string, int, std::less<>> accountLines;

  int lineNumber = 0;
  std::size_t pos = 0;
  // Left in place, the mark would become part of the first key.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") pos = 3;  // the mark some editors put before UTF-8
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = Trimmed(text.substr(pos, end - pos));
    pos = end + 1;
    // Counted before blank lines and remarks are skipped, so that the messages give the line an
    // editor shows.
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    const std::string where = LineRef(lineNumber);
    // A character that code page 437 lacks does not survive the way there and back, so the texts
    // differ.
    if (!FitsCp437(line)) {
      problems.push_back(where + std::string("ein Zeichen, das das Kassenbuch nicht kennt (die Datei muss UTF-8 "
                                             "sein)."_cp));
      continue;
    }
    // Account names may hold "=", the numbers never do.
    const std::size_t eq = line.rfind('=');
    if (eq == std::string::npos) {
      problems.push_back(where + std::string("keine Zeile der Form \"schlüssel = wert\"."_cp));
      continue;
    }
    const std::string key = Trimmed(std::string_view(line).substr(0, eq));
    const std::string value = Trimmed(std::string_view(line).substr(eq + 1));

    // The separator after "konto" is part of the test; "kontenrahmen" thus goes on to the fixed
    // keys. A bare "konto" comes in here as well and is reported for its empty name.
    if (Lower(key) == "konto" || Lower(key.substr(0, 6)) == "konto " || Lower(key.substr(0, 6)) == "konto\t") {
      const std::string name = ToUpperText(Cp437FromUtf8(Trimmed(std::string_view(key).substr(5))));
      const std::string shownName = name.empty() ? std::string("(ohne Namen)") : name;
      const std::size_t gap = value.find_first_of(" \t");
      const std::string number = value.substr(0, gap);
      const std::string rest = gap == std::string::npos ? "" : Trimmed(std::string_view(value).substr(gap));
      // The first test that fails gives the line's only message, and nothing is stored.
      if (name.empty()) {
        problems.push_back(where + "\"konto\" ohne den Namen des Kontos.");
      } else if (number.size() != 4 || !AllDigits(number)) {
        problems.push_back(where + "das Konto " + shownName + " braucht eine vierstellige Kontonummer, nicht \"" +
                           Cp437FromUtf8(value) + "\".");
      } else if (!rest.empty() && Lower(rest) != "automatik") {
        problems.push_back(where + "nach der Kontonummer von " + shownName + " ist nur \"automatik\" erlaubt, nicht \"" +
                           Cp437FromUtf8(rest) + "\".");
      } else if (auto seen = accountLines.find(name); seen != accountLines.end()) {
        problems.push_back(where + "das Konto " + shownName + " steht schon in Zeile " + std::to_string(seen->second) +
                           ".");
      } else {
        accountLines.emplace(name, lineNumber);
        // Any rest that gets this far is "automatik", so its presence alone sets the flag.
        config.accounts[name] = {number, !rest.empty()};
      }
      continue;
    }

    Key* known = nullptr;
    for (Key& k : keys)
      if (Lower(key) == k.name) known = &k;
    if (!known) {
      problems.push_back(where + "unbekannter Eintrag \"" + Cp437FromUtf8(key) + "\".");
      continue;
    }
    // The first line of a key counts; a repeated one is reported and its value ignored.
    if (known->line != 0) {
      problems.push_back(where + std::string(known->name) + " steht schon in Zeile " + std::to_string(known->line) +
                         ".");
      continue;
    }
    // Noted before the value is checked: a key with a wrong value is reported once, not a second
    // time as missing.
    known->line = lineNumber;
    std::string v = value;
    bool sound = AllDigits(v);
    if (known->name == "berater") {
      // The length is tested before stol, which keeps the number within range. "0001001" passes
      // and is stored as "1001".
      sound = sound && v.size() <= 7 && std::stol(v) >= 1001;
      if (!sound) problems.push_back(where + "die Beraternummer muss eine Zahl von 1001 bis 9999999 sein.");
    } else if (known->name == "mandant") {
      sound = sound && v.size() <= 5 && std::stol(v) >= 1;
      if (!sound) problems.push_back(where + "die Mandantennummer muss eine Zahl von 1 bis 99999 sein.");
    } else if (known->name == "kontenrahmen") {
      // A single digit is accepted and completed: "4" is stored as "04".
      if (v == "3" || v == "4") v = "0" + v;
      sound = v == "03" || v == "04";
      if (!sound) problems.push_back(where + "der Kontenrahmen ist 03 (SKR03) oder 04 (SKR04).");
    } else if (known->name == "kasse") {
      sound = sound && v.size() == 4;
      if (!sound) problems.push_back(where + "das Kassenkonto braucht eine vierstellige Kontonummer.");
    } else {
      sound = sound && v.size() == 4;
      if (!sound)
        problems.push_back(where + "das Gegenkonto \"" + std::string(known->name) +
                           "\" braucht eine vierstellige Kontonummer.");
    }
    if (sound) {
      // Leading zeros say nothing in a number field; account numbers keep their four digits.
      if (known->name == "berater" || known->name == "mandant") v = std::to_string(std::stol(v));
      *known->value = v;
    }
  }
  for (const Key& k : keys)
    if (k.line == 0 && k.required) problems.push_back("datev.conf: " + std::string(k.name) + " fehlt.");
  return result;
}

DatevConfigResult LoadDatevConfig(const DataDirectory& dir) {
  struct stat st {};
  if (::stat(dir.PathOf(kDatevConfigFileName).c_str(), &st) != 0) {
    DatevConfigResult missing;
    missing.problems.push_back(
        "datev.conf fehlt im Datenverzeichnis: sie nennt die Berater- und Mandantennummer, den Kontenrahmen "
        "und die Kontonummer jedes Kontos (Beispiel im README).");
    return missing;
  }
  // A few keys and a "konto" line for each of at most 999 accounts.
  constexpr std::int64_t kLargestConfig = 64 * 1024;
  std::string bytes;
  // 65536 bytes leave about 65 for each of 999 account lines.
  if (FileError error = ReadWholeFile(dir, kDatevConfigFileName, bytes, kLargestConfig)) {
    DatevConfigResult unreadable;
    unreadable.problems.push_back("datev.conf kann nicht gelesen werden: " + error.message);
    return unreadable;
  }
  return ParseDatevConfig(bytes);
}

}  // namespace talkas
