#include "main/command_line.h"

#include <cstdio>
#include <cstring>

namespace kasse {

std::optional<int> HandleMainCommandLine(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("talkas %s\n", KASSE_VERSION);
    return 0;
  }
  if (std::strcmp(argv[1], "--help") == 0) {
    std::printf(
        "talkas - Kassenbuch: Hauptprogramm\n"
        "\n"
        "Aufruf: talkas [--help | --version]\n"
        "\n"
        "Startet das Kassenbuch im aktuellen Verzeichnis, dem Datenverzeichnis mit den *.DAT-Dateien.\n"
        "Einstellungen stehen in talkas.conf im Datenverzeichnis.\n"
        "\n"
        "  --help      diese Hilfe\n"
        "  --version   die Versionsnummer\n");
    return 0;
  }
  std::fprintf(stderr, "talkas: unbekanntes Argument %s (siehe talkas --help)\n", argv[1]);
  return 2;
}

}  // namespace kasse
