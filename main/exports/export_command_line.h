// The exports for scripts: talkas --export-datev MM|JJ FOLDER and talkas --export-gdpdu FOLDER, run in
// the data directory.
#pragma once

#include <optional>

namespace talkas {

// The exit code when the arguments name an export (0 when it was written); nullopt otherwise.
std::optional<int> HandleExportArguments(int argc, char** argv);
// The lines of --help about the exports.
void PrintExportHelp();

}  // namespace talkas
