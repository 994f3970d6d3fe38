#include "main/command_line.h"

#include "datafiles/year_archive.h"

#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "datafiles/books_access.h"
#include "datafiles/change_log.h"
#include "datafiles/year_archive.h"
#include "main/admin/new_start_password.h"
#include "main/exports/export_command_line.h"
#include "platform/cp437.h"
#include "platform/data_lock.h"
#include "platform/print_run_files.h"
#include "platform/record_file.h"
#include "platform/settings.h"

namespace talkas {

namespace {

// The terminal as it was before echo went off; restored on every way out, signals included.
struct termios g_savedTerminal;
volatile sig_atomic_t g_echoOff = 0;

void RestoreEchoAndDie(int sig) {
  if (g_echoOff) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
  const char newline = '\n';
  [[maybe_unused]] ssize_t ignored = ::write(STDERR_FILENO, &newline, 1);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

// One line from the terminal without echo; false at the end of the input.
bool ReadHiddenLine(const char* prompt, std::string& line) {
  std::fputs(prompt, stderr);
  std::fflush(stderr);
  struct termios quiet = g_savedTerminal;
  quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL));
  quiet.c_lflag |= ICANON;
  g_echoOff = 1;
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  line.clear();
  line.reserve(256);  // no reallocation that would leave copies of the typed keys behind
  bool ended = false;
  for (;;) {
    char ch = 0;
    const ssize_t n = ::read(STDIN_FILENO, &ch, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ended = line.empty();
      break;
    }
    if (ch == '\n' || ch == '\r') break;
    if (line.size() < line.capacity()) line += ch;
  }
  ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
  g_echoOff = 0;
  std::fputc('\n', stderr);
  return !ended;
}

int SetNewStartPassword() {
  // talkas.conf is not written while a program works on the books.
  DataDirectory data(".");
  const std::optional<DataLock> lock =
      TakeOrRefuse("talkas", [&](std::string& refusal) { return DataLock::Take(data, refusal); });
  if (!lock) return 1;
  // The archive holds the password of its year as it was closed, like every other file of it; a folder
  // that cannot be written is found out before the password is typed, not after.
  FindOutWhetherWritable(data, *lock);
  if (const std::optional<ReadOnlyReason> readOnly = FindReadOnlyReason(data)) {
    if (readOnly->archive)
      std::fprintf(stderr, "talkas: Im Jahresarchiv wird nichts ge\xc3\xa4ndert, auch nicht das Passwort.\n");
    else
      std::fprintf(stderr, "talkas: Der Datenordner ist schreibgesch\xc3\xbctzt (Anlegen einer Datei: %s); das Passwort bleibt, wie es war.\n",
                   std::strerror(readOnly->writeError));
    return 1;
  }
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0) {
    std::fprintf(stderr,
                 "talkas: --neustart-passwort liest das Passwort verdeckt vom Terminal; die Eingabe ist kein "
                 "Terminal.\n");
    return 2;
  }
  struct sigaction restore {};
  restore.sa_handler = RestoreEchoAndDie;
  sigemptyset(&restore.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::sigaction(sig, &restore, nullptr);
  ::signal(SIGTSTP, SIG_IGN);  // stopped half-way, the shell would get the terminal back without echo

  std::string first, second;
  const bool typed = ReadHiddenLine("Neues NEUSTART-Passwort (6 Zeichen): ", first) &&
                     ReadHiddenLine("Noch einmal zur Bestätigung: ", second);
  if (!typed) {
    WipeText(first);
    WipeText(second);
    std::fprintf(stderr, "talkas: Eingabe abgebrochen; das Passwort bleibt, wie es war.\n");
    return 1;
  }
  // The new start receives its keys in code page 437, so that is what the hash is made of. A
  // character without a CP437 code could never be typed there.
  std::string firstCp = Cp437FromUtf8(first);
  std::string secondCp = Cp437FromUtf8(second);
  const bool convertible = Utf8FromCp437(firstCp) == first;
  std::optional<std::string> refusal = RefuseNewPassword(firstCp, secondCp);
  if (!refusal && !convertible) refusal = "Das Passwort enthält ein Zeichen, das das Kassenbuch nicht kennt.";
  std::string hash = refusal ? std::string() : HashNewStartPassword(firstCp);
  WipeText(first);
  WipeText(second);
  WipeText(firstCp);
  WipeText(secondCp);
  if (refusal) {
    std::fprintf(stderr, "talkas: %s Das Passwort bleibt, wie es war.\n", refusal->c_str());
    return 1;
  }
  if (hash.empty()) {
    std::fprintf(stderr, "talkas: libcrypt konnte keinen Hash des Passworts bilden.\n");
    return 1;
  }
  if (!Settings::Store(data.PathOf(kSettingsFileName), kNewStartPasswordSetting, hash)) {
    std::fprintf(stderr, "talkas: %s kann nicht geschrieben werden.\n", std::string(kSettingsFileName).c_str());
    return 1;
  }
  std::printf("Das neue NEUSTART-Passwort steht als Hash in %s.\n", std::string(kSettingsFileName).c_str());
  return 0;
}

}  // namespace

std::optional<int> HandleMainCommandLine(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("talkas %s\n", TALKAS_VERSION);
    return 0;
  }
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    std::printf(
        "talkas - Kassenbuch: Hauptprogramm\n"
        "\n"
        "Aufruf: talkas [-h | --help | --version | --neustart-passwort | --pdf DATEI.txt | --protokoll-pruefen |\n"
        "               --export-datev MM|JJ ORDNER | --export-gdpdu ORDNER]\n"
        "\n"
        "Startet das Kassenbuch im aktuellen Verzeichnis, dem Datenverzeichnis mit den *.DAT-Dateien.\n"
        "Einstellungen stehen in talkas.conf im Datenverzeichnis.\n"
        "\n"
        "  -h, --help            diese Hilfe\n"
        "  --version             die Versionsnummer\n"
        "  --neustart-passwort   setzt das Passwort des NEUSTARTs (VERWALTUNG): fragt zweimal verdeckt\n"
        "                        nach sechs Zeichen und legt sie nur als Hash in talkas.conf des\n"
        "                        aktuellen Verzeichnisses ab (ohne Eintrag gilt das voreingestellte)\n"
        "  --pdf DATEI.txt       macht aus einer Druckdatei (DRUCK/... oder aus einem Jahresarchiv)\n"
        "                        Seiten im A4-Format: DATEI.pdf daneben\n"
        "  --protokoll-pruefen   prueft das Aenderungsprotokoll PROTOKOLL.LOG des aktuellen Verzeichnisses\n"
        "                        gegen seine Kette und die Datendateien: Status 0, wenn es vollstaendig\n"
        "                        und unveraendert ist, sonst 1 und der erste beschaedigte Eintrag\n");
    PrintExportHelp();
    std::printf(
        "\n"
        "Ausgang: 0 fertig; 1 Fehler oder abgelehnt (Daten in Benutzung, kein Terminal, Protokoll\n"
        "beschaedigt, Export oder PDF nicht geschrieben); 2 falscher Aufruf. Ohne Argument braucht\n"
        "talkas ein Terminal als Ein- und Ausgabe.\n");
    return 0;
  }
  if (std::strcmp(argv[1], "--neustart-passwort") == 0) {
    if (argc > 2) {
      std::fprintf(stderr, "talkas: --neustart-passwort nimmt kein weiteres Argument (siehe talkas --help)\n");
      return 2;
    }
    return SetNewStartPassword();
  }
  if (std::strcmp(argv[1], "--protokoll-pruefen") == 0) {
    if (argc > 2) {
      std::fprintf(stderr, "talkas: --protokoll-pruefen nimmt kein weiteres Argument (siehe talkas --help)\n");
      return 2;
    }
    // A program at work, or a batch that a start has yet to finish, would show the data files ahead of
    // the log: that is no damage, so the check waits for the books at rest.
    const DataDirectory data(".");
    const std::optional<DataLock> lock =
        TakeOrRefuse("talkas", [&](std::string& refusal) { return DataLock::Take(data, refusal); });
    if (!lock) return 2;
    if (std::filesystem::exists(data.PathOf(kIntentFileName))) {
      std::fprintf(stderr, "talkas: eine Speicherung ist nicht abgeschlossen (%s); talkas einmal starten, dann pruefen\n",
                   std::string(kIntentFileName).c_str());
      return 2;
    }
    const ChangeLogCheck check = CheckChangeLog(data, ChangeLogVisitor());
    const std::size_t n = check.count;
    std::vector<std::string> lines;
    lines.push_back(check.whole ? std::string("Protokoll vollständig und unverändert ("_cp) + std::to_string(n) +
                                      (n == 1 ? std::string(" Eintrag)") : std::string(" Einträge)"_cp))
                                : std::string("PROTOKOLL BESCHÄDIGT ab Eintrag "_cp) +
                                      std::to_string(check.firstBroken) + ": " + check.reason);
    // Every entry marked where it stands, and every data file that differs from the log.
    for (const auto& [position, problem] : check.marks)
      if (static_cast<int>(position) != check.firstBroken)
        lines.push_back("Eintrag " + std::to_string(position) + ": " + problem);
    for (const std::string& difference : check.differences)
      if (check.reason.find(difference) == std::string::npos) lines.push_back(difference);
    if (check.baseline) lines.push_back(BaselineText(check));
    lines.push_back(ChangeLogHeadText(ReadChangeLogHead(data)));
    for (const std::string& line : lines) std::printf("%s\n", Utf8FromCp437(line).c_str());
    return check.whole ? 0 : 1;
  }
  if (auto exported = HandleExportArguments(argc, argv)) return *exported;
  if (std::strcmp(argv[1], "--pdf") == 0) {
    if (argc != 3) {
      std::fprintf(stderr, "talkas: --pdf nimmt genau eine Druckdatei (siehe talkas --help)\n");
      return 2;
    }
    std::filesystem::path pdf;
    if (FileError error = WritePdfOfPrintFile(argv[2], pdf)) {
      std::fprintf(stderr, "talkas: %s\n", Utf8FromCp437(error.message).c_str());
      return 1;
    }
    std::printf("%s\n", pdf.c_str());
    return 0;
  }
  std::fprintf(stderr, "talkas: unbekanntes Argument %s (siehe talkas --help)\n", argv[1]);
  return 2;
}

}  // namespace talkas
