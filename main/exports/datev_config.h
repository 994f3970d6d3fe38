// datev.conf in the data directory: what the accountant's chart calls the cash book's accounts. Plain
// "key = value" lines, "#" at the start of a line makes it a comment:
//   berater = 1001          consultant number
//   mandant = 1             client number
//   kontenrahmen = 03       the chart, 03 or 04
//   kasse = 1000            the cash account
//   einzahlung = 1890       counter account of money put into the till (needed once there is one)
//   auszahlung = 1360       counter account of money taken out of it (likewise)
//   konto ERLOESE = 8400 automatik
// one "konto" line per account of the cash book, named as stored (in capitals, trailing blanks
// dropped), with its four-digit number and "automatik" where the account carries the tax itself.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/record_file.h"

namespace talkas {

inline constexpr std::string_view kDatevConfigFileName = "datev.conf";

struct DatevAccount {
  std::string number;
  bool automatic = false;
};

struct DatevConfig {
  std::string consultant;   // berater, 1001..9999999
  std::string client;       // mandant, up to five digits
  std::string chart;        // kontenrahmen, "03" or "04"
  std::string cashAccount;  // kasse, four digits
  std::string depositAccount;     // einzahlung, four digits; empty when the file has no such line
  std::string withdrawalAccount;  // auszahlung, likewise
  // By the account name in CP437 as the booking records carry it, without blanks at either end.
  std::map<std::string, DatevAccount, std::less<>> accounts;
  const DatevAccount* AccountOf(std::string_view storedName) const;
};

struct DatevConfigResult {
  DatevConfig config;
  // CP437 lines, each naming the line or the key at fault; empty when the file is sound.
  std::vector<std::string> problems;
};

// The file's text (UTF-8, as an editor writes it).
DatevConfigResult ParseDatevConfig(std::string_view text);
DatevConfigResult LoadDatevConfig(const DataDirectory& dir);

// An account name as the records store it, without its blanks (and zero bytes) at either end.
std::string TrimmedName(std::string_view stored);
// The same as a view of the stored bytes.
std::string_view TrimmedView(std::string_view stored);

}  // namespace talkas
