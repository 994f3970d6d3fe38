#include "platform/system.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <algorithm>

#include "platform/data_lock.h"
#include "platform/signals.h"
#include "platform/spawn.h"

namespace talkas {

std::string RealSystemServices::Today() {
  std::time_t now = std::time(nullptr);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", std::localtime(&now));
  return text;
}

std::string LocalDateTimeNow() {
  std::time_t now = std::time(nullptr);
  std::tm local {};
  ::localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

std::string ExecutableFolder() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return ".";
  return self.parent_path().string();
}

void RealSystemServices::RunProgram(ProgramName program) {
  std::string name = program == ProgramName::Main ? "talkas" : "talkas1";
  std::string path = ExecutableFolder() + "/" + name;
  if (beforeHandOver_) beforeHandOver_();
  std::fflush(nullptr);  // nothing written so far may be lost with the old process image
  char* argv[] = {name.data(), nullptr};
  const LockHandOver lockPassesOn;  // no moment without the lock, in which a third program could start
  ::execv(path.c_str(), argv);
  std::fprintf(stderr, "%s kann nicht gestartet werden: %s\n", path.c_str(), std::strerror(errno));
}

int OpenYearChangeLog(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

namespace {

// Whether the child has ended, waiting at most `wait` (forever when negative) without reaping it, so
// that its process group id cannot pass to another process while the group is still signalled. Without
// a pidfd (an old kernel) the wait has no bound.
bool HasEnded(pid_t pid, int pidfd, std::chrono::milliseconds wait) {
  for (;;) {
    siginfo_t info {};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
      if (errno == EINTR) continue;
      return true;  // nothing left to wait for
    }
    if (info.si_pid == pid) return true;
    if (wait.count() == 0) return false;
    if (pidfd < 0) {
      ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
      continue;
    }
    const auto start = std::chrono::steady_clock::now();
    pollfd ready {pidfd, POLLIN, 0};
    const int timeout = wait.count() < 0 ? -1 : static_cast<int>(std::min<std::int64_t>(wait.count(), INT_MAX));
    if (::poll(&ready, 1, timeout) == 0) return false;
    if (wait.count() > 0) {
      const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
      wait = std::max(std::chrono::milliseconds(0), wait - spent);
    }
  }
}

}  // namespace

int RealSystemServices::RunScript(const std::string& scriptPath) {
  struct stat st {};
  const int missing = ::stat(scriptPath.c_str(), &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EISDIR;
  const int log = OpenYearChangeLog();
  if (log < 0) return 126;  // the year closing names the log itself
  if (missing != 0) {
    // The shell's own words for this would name neither the script's purpose nor where it belongs.
    const std::string name = std::filesystem::path(scriptPath).filename().string();
    ::dprintf(log, "%s fehlt: %s (%s)\n", name.c_str(), std::strerror(missing), scriptPath.c_str());
    ::close(log);
    return 127;
  }
  // A signal that comes while the script copies waits until it has ended: the program holds the data
  // lock until then, so no other program starts on books the script still reads.
  const SignalsDeferred untilTheScriptHasEnded;
  // Its own process group, so that an overrun ends whatever it started as well; the signals this
  // program holds back are the script's to take. The screen belongs to the program: the script reads
  // nothing and writes into a log beside the data.
  const int in = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  SpawnRequest request{{"/bin/sh", scriptPath}, false, in, log, log, true};
  int error = 0;
  const pid_t pid = Spawn(request, error);
  if (in >= 0) ::close(in);
  if (pid < 0) {
    ::close(log);
    return error == EAGAIN || error == ENOMEM ? -1 : 127;  // no process at all, or no shell to run it
  }
#ifdef SYS_pidfd_open
  const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  const int pidfd = -1;
#endif
  bool overran = false;
  if (!HasEnded(pid, pidfd, scriptTimeLimit_)) {
    overran = true;
    ::kill(-pid, SIGTERM);
    if (!HasEnded(pid, pidfd, std::chrono::seconds(2))) ::kill(-pid, SIGKILL);
    HasEnded(pid, pidfd, std::chrono::milliseconds(-1));
    ::kill(-pid, SIGKILL);  // what it left running in its group; the group id is still its own
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (pidfd >= 0) ::close(pidfd);
  if (overran) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(scriptTimeLimit_).count();
    const std::string name = std::filesystem::path(scriptPath).filename().string();
    ::dprintf(log, "%s nach %lld s abgebrochen\n", name.c_str(), static_cast<long long>(seconds));
  }
  ::close(log);
  if (overran) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace talkas
