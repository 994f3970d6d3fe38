/*
 * Picks the destination for page printing from the words of the setting, and adds the PDF to a run
 * once its raw file is there. The destinations made here all keep their files in the DRUCK folder
 * of the data directory.
 */
#include "platform/pdf_print_destination.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <vector>

#include "platform/cups_print_destination.h"
#include "platform/print_run_files.h"
#include "platform/text.h"

namespace talkas {

FileError PdfPrintDestination::AfterRawFile(const PrintRunFiles& files, const PrintRunInfo& run) {
  // Set before the PDF is written, so the text is there even when writing fails; the returned
  // error decides.
  delivered_ = "Druck in " + ShownPrintFile(files.pdf);
  return WritePdfOfRun(files, run);
}

std::unique_ptr<PrintDestination> MakePagePrintDestination(std::string_view setting, const DataDirectory& data) {
  std::istringstream words{std::string(setting)};
  std::vector<std::string> word;
  for (std::string w; words >> w;) word.push_back(w);
  if (word.empty()) return nullptr;
  const std::filesystem::path folder = data.PathOf("DRUCK");
  const std::string first = Lower(word[0]);
  // "pdf" followed by further words matches neither this line nor "lp" and ends in nullptr.
  if (first == "pdf" && word.size() == 1) return std::make_unique<PdfPrintDestination>(folder);
  if (first != "lp") return nullptr;
  if (word.size() == 1) return std::make_unique<CupsPrintDestination>(folder, "");
  if (word.size() == 3 && word[1] == "-d") return std::make_unique<CupsPrintDestination>(folder, word[2]);
  // "-dBuero" gives the printer "Buero", its case kept. A lone "-d" has only two characters and
  // falls through to the malformed setting.
  if (word.size() == 2 && word[1].size() > 2 && word[1].starts_with("-d"))
    return std::make_unique<CupsPrintDestination>(folder, word[1].substr(2));
  // Anything else after "lp" would be taken for options or files: the runs are kept and the setting is
  // named on the screen.
  return std::make_unique<CupsPrintDestination>(folder, "", CupsPrintDestination::kMalformedSetting);
}

}  // namespace talkas
