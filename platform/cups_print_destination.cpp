/*
 * Hands a print run to CUPS: it writes the run's PDF, starts lp on that file, waits for it to end
 * and turns the outcome into an error message or the delivery text. The PDF comes before the check
 * of the printer setting and before lp, so each later failure can tell the user where the print is
 * kept.
 */
#include "platform/cups_print_destination.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/cp437.h"
#include "platform/print_run_files.h"
#include "platform/record_file.h"
#include "platform/spawn.h"

namespace talkas {

namespace {

struct LpOutcome {
  int startError = 0;  // the error number when lp could not be started at all
  int status = 0;      // waitpid's status otherwise
};

// lp with its own argument vector, no shell between. Its output goes nowhere: the screen belongs to the
// program, and lp's "request id is ..." would land in the middle of it.
LpOutcome RunLp(const std::vector<std::string>& arguments) {
  const int devNull = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (devNull < 0) return {errno, 0};
  SpawnRequest request{arguments, true, devNull, devNull, devNull, false};
  int error = 0;
  const pid_t pid = Spawn(request, error);
  ::close(devNull);
  // Without a child there is nothing to wait for, so the start error goes back at once.
  if (pid < 0) return {error, 0};
  LpOutcome outcome;
  // A signal can interrupt the wait. Without the retry the status would stay 0, which reads as
  // success, and the child would not be reaped.
  while (::waitpid(pid, &outcome.status, 0) < 0 && errno == EINTR) {
  }
  return outcome;
}

}  // namespace

FileError CupsPrintDestination::AfterRawFile(const PrintRunFiles& files, const PrintRunInfo& run) {
  if (FileError error = WritePdfOfRun(files, run)) return error;
  const std::string_view reportName = run.reportName;
  const std::string where = "Druck in " + ShownPrintFile(files.pdf);
  if (malformedSetting_)
    return {PrintFailureMessage("talkas.conf: drucker = lp oder lp -d DRUCKER setzen", where)};

  std::vector<std::string> arguments{"lp"};
  // Without -d lp picks the default printer itself.
  if (!printer_.empty()) arguments.insert(arguments.end(), {"-d", printer_});
  arguments.insert(arguments.end(), {"-t", std::string(reportName), "-o", "media=A4", files.pdf.string()});
  const LpOutcome lp = RunLp(arguments);
  // Start errors are looked at before the status, which is still 0 when lp never ran and would
  // pass for a successful end.
  if (lp.startError == ENOENT)
    return {PrintFailureMessage("Drucker nicht erreichbar: lp fehlt (Paket cups-client)", where)};
  if (lp.startError != 0) return {PrintFailureMessage("Drucker nicht erreichbar: lp: " + ErrorReason(lp.startError), where)};
  if (WIFSIGNALED(lp.status)) return {PrintFailureMessage("Drucker nicht erreichbar: lp abgebrochen", where)};
  if (WIFEXITED(lp.status) && WEXITSTATUS(lp.status) != 0) {
    // With no printer named, a missing default printer is the likely cause, so the message asks
    // about that instead of giving lp's exit code.
    if (printer_.empty())
      return {PrintFailureMessage("Kein Standarddrucker? drucker = lp -d NAME setzen", where)};
    return {PrintFailureMessage("Drucker " + Cp437FromUtf8(printer_) + " nicht erreichbar (lp-Fehler " +
                                    std::to_string(WEXITSTATUS(lp.status)) + ")",
                                where)};
  }
  // Set only after lp ended without an error; it says that the job was handed over, not that it is
  // on paper.
  delivered_ = printer_.empty() ? std::string("an den Standarddrucker gesendet")
                                : "an Drucker " + Cp437FromUtf8(printer_) + " gesendet";
  return {};
}

}  // namespace talkas
