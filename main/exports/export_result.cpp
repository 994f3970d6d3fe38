/*
 * Stamps an export with the current time and program version, and pads numbers.
 */
#include "main/exports/export_result.h"

namespace talkas {

ExportStamp ExportStamp::Now() { return {std::chrono::system_clock::now(), "talkas " TALKAS_VERSION}; }

std::string TwoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

}  // namespace talkas
