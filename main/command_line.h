// The few arguments the main program takes: --help, --version, --neustart-passwort, --pdf FILE.
#pragma once

#include <optional>

namespace talkas {

// The exit code when the arguments were handled (or are wrong); nullopt to run the program.
std::optional<int> HandleMainCommandLine(int argc, char** argv);

}  // namespace talkas
