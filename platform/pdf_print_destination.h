// Print runs on pages: "drucker = pdf" keeps each run as a PDF beside its raw file under DRUCK/;
// "drucker = lp" or "lp -d PRINTER" sends that PDF on to CUPS.
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "platform/printer.h"

namespace talkas {

class PdfPrintDestination : public PrintDestination {
 public:
  explicit PdfPrintDestination(std::filesystem::path folder) : folder_(std::move(folder)) {}
  FileError Deliver(std::string_view reportName, const std::string& bytes) override;

 private:
  std::filesystem::path folder_;
};

// The destination of a "drucker" setting that prints on pages ("pdf", "lp", "lp -d PRINTER", in any
// case); nullptr for every other setting.
std::unique_ptr<PrintDestination> MakePagePrintDestination(std::string_view setting, const DataDirectory& data);

}  // namespace talkas
