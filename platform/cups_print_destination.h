// Each print run is kept under DRUCK/ as raw file and PDF, then the PDF goes to CUPS with lp (A4, the
// job named after the report). lp is run without a shell, the printer name being one argument.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/printer.h"

namespace talkas {

class CupsPrintDestination : public FilePrintDestination {
 public:
  static constexpr bool kMalformedSetting = true;
  // An empty printer means the CUPS default printer.
  CupsPrintDestination(std::filesystem::path folder, std::string printer, bool malformedSetting = false)
      : FilePrintDestination(std::move(folder)), printer_(std::move(printer)), malformedSetting_(malformedSetting) {}
  const std::string& PrinterName() const { return printer_; }

 protected:
  FileError AfterRawFile(const PrintRunFiles& files, const PrintRunInfo& run) override;

 private:
  std::string printer_;
  bool malformedSetting_;
};

}  // namespace talkas
