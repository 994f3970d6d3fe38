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

namespace talkas {

namespace {

struct LpOutcome {
  int startError = 0;  // the error number when lp could not be started at all
  int status = 0;      // waitpid's status otherwise
};

// lp with its own argument vector, no shell between. Its output goes nowhere: the screen belongs to the
// program, and lp's "request id is ..." would land in the middle of it. The child keeps no descriptor
// of ours but the pipe that tells when exec failed.
LpOutcome RunLp(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int execFailed[2];
  if (::pipe2(execFailed, O_CLOEXEC) != 0) return {errno, 0};
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(execFailed[0]);
    ::close(execFailed[1]);
    return {error, 0};
  }
  if (pid == 0) {
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    const int devNull = ::open("/dev/null", O_RDWR);
    if (devNull >= 0)
      for (int fd = 0; fd <= 2; ++fd) ::dup2(devNull, fd);
    int report = execFailed[1];
    if (report != 3) {
      ::dup2(report, 3);
      report = 3;
    }
    ::close_range(4, ~0U, 0);
    if (devNull > 3) ::close(devNull);
    ::fcntl(report, F_SETFD, FD_CLOEXEC);
    ::execvp(argv[0], argv.data());
    const int error = errno;
    [[maybe_unused]] ssize_t ignored = ::write(report, &error, sizeof error);
    ::_exit(127);
  }
  ::close(execFailed[1]);
  LpOutcome outcome;
  int error = 0;
  ssize_t n;
  while ((n = ::read(execFailed[0], &error, sizeof error)) < 0 && errno == EINTR) {
  }
  ::close(execFailed[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (n == static_cast<ssize_t>(sizeof error)) outcome.startError = error;
  else outcome.status = status;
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
  if (!printer_.empty()) arguments.insert(arguments.end(), {"-d", printer_});
  arguments.insert(arguments.end(), {"-t", std::string(reportName), "-o", "media=A4", files.pdf.string()});
  const LpOutcome lp = RunLp(arguments);
  if (lp.startError == ENOENT)
    return {PrintFailureMessage("Drucker nicht erreichbar: lp fehlt (Paket cups-client)", where)};
  if (lp.startError != 0) return {PrintFailureMessage("Drucker nicht erreichbar: lp: " + ErrorReason(lp.startError), where)};
  if (WIFSIGNALED(lp.status)) return {PrintFailureMessage("Drucker nicht erreichbar: lp abgebrochen", where)};
  if (WIFEXITED(lp.status) && WEXITSTATUS(lp.status) != 0) {
    if (printer_.empty())
      return {PrintFailureMessage("Kein Standarddrucker? drucker = lp -d NAME setzen", where)};
    return {PrintFailureMessage("Drucker " + Cp437FromUtf8(printer_) + " nicht erreichbar (lp-Fehler " +
                                    std::to_string(WEXITSTATUS(lp.status)) + ")",
                                where)};
  }
  delivered_ = printer_.empty() ? std::string("an den Standarddrucker gesendet")
                                : "an Drucker " + Cp437FromUtf8(printer_) + " gesendet";
  return {};
}

}  // namespace talkas
