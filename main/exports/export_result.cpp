#include "main/exports/export_result.h"

namespace talkas {

ExportStamp ExportStamp::Now() { return {std::chrono::system_clock::now(), "talkas " TALKAS_VERSION}; }

int FullYear(int twoDigits) { return twoDigits < 80 ? 2000 + twoDigits : 1900 + twoDigits; }

}  // namespace talkas
