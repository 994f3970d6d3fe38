#include "platform/system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/data_lock.h"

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

int RealSystemServices::RunScript(const std::string& scriptPath) {
  struct stat st {};
  const int missing = ::stat(scriptPath.c_str(), &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EISDIR;
  if (missing != 0) {
    // The shell's own words for this would name neither the script's purpose nor where it belongs.
    if (FILE* log = std::fopen("wechsel.log", "a")) {
      const std::string name = std::filesystem::path(scriptPath).filename().string();
      std::fprintf(log, "%s fehlt: %s (%s)\n", name.c_str(), std::strerror(missing), scriptPath.c_str());
      std::fclose(log);
    }
    return 127;
  }
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // The screen belongs to the program: the script reads nothing and writes into a log beside the data.
    int in = ::open("/dev/null", O_RDONLY);
    int log = ::open("wechsel.log", O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (in >= 0) ::dup2(in, 0);
    if (log >= 0) {
      ::dup2(log, 1);
      ::dup2(log, 2);
    }
    const char* argv[] = {"/bin/sh", scriptPath.c_str(), nullptr};
    ::execv("/bin/sh", const_cast<char* const*>(argv));
    ::_exit(127);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace talkas
