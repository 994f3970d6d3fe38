// talkas1: the closing program of the cash book (month and year closing).
#include <cstdio>
#include <cstring>

#include "closing/closing_program.h"
#include "datafiles/books_access.h"
#include "platform/terminal_run.h"
#include "screen/recovery_report.h"

int main(int argc, char** argv) {
  using namespace talkas;
  if (argc >= 2) {
    if (std::strcmp(argv[1], "--version") == 0) {
      std::printf("talkas1 %s\n", TALKAS_VERSION);
      return 0;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
      std::printf(
          "talkas1 - Kassenbuch: Abschlussprogramm (Monats- und Jahresabschluss)\n"
          "\n"
          "Aufruf: talkas1 [-h | --help | --version]\n"
          "\n"
          "Wird vom Hauptprogramm talkas ueber ABSCHLUSSARBEITEN gestartet und arbeitet im aktuellen\n"
          "Verzeichnis, dem Datenverzeichnis. ZURUECK ZUM MENUE startet talkas wieder.\n"
          "\n"
          "  -h, --help            diese Hilfe\n"
          "  --version             die Versionsnummer\n"
          "\n"
          "Ausgang: 0 fertig; 1 Fehler oder abgelehnt (Daten in Benutzung, kein Terminal); 2 falscher\n"
          "Aufruf. talkas1 braucht ein Terminal als Ein- und Ausgabe.\n");
      return 0;
    }
    std::fprintf(stderr, "talkas1: unbekanntes Argument %s (siehe talkas1 --help)\n", argv[1]);
    return 2;
  }
  // Held until the process ends or hands it on to talkas through exec.
  std::string report;
  DataDirectory data(".");
  const std::optional<DataLock> lock =
      TakeOrRefuse("talkas1", [&](std::string& refusal) { return TakeBooks(data, refusal, &report); });
  if (!lock) return 1;
  // After the lock, so that a start beside a running program names that first.
  if (!RequireTerminal("talkas1")) return 1;
  // The hand-over replaces this process; a run that still ends with it could not start the main
  // program and has said why on stderr.
  const auto run = [&report](Machine& m) {
    ShowRecoveryReport(m.console, report);
    return RunClosingProgram(m);
  };
  return RunOnTerminal(data, run) == ClosingEnd::BackToMain ? 1 : 0;
}
