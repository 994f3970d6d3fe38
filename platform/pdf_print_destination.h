// Print runs on pages: "drucker = pdf" keeps each run as a PDF beside its raw file under DRUCK/;
// "drucker = lp" or "lp -d PRINTER" sends that PDF on to CUPS.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/printer.h"

namespace talkas {

class PdfPrintDestination : public FilePrintDestination {
 public:
  explicit PdfPrintDestination(std::filesystem::path folder) : FilePrintDestination(std::move(folder)) {}

 protected:
  FileError AfterRawFile(const PrintRunFiles& files, const PrintRunInfo& run) override;
};

// The destination of a "drucker" setting that prints on pages ("pdf", "lp", "lp -d PRINTER", in any
// case); nullptr for every other setting.
std::unique_ptr<PrintDestination> MakePagePrintDestination(std::string_view setting, const DataDirectory& data);

}  // namespace talkas
