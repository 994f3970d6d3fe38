/*
 * Runs the caller's command through the launcher, which gets `-C`, the folder and then the
 * arguments. Whatever the launcher prints comes back through a pipe, is read to its end, and
 * becomes the result once the child is reaped.
 */
#include "child_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace talkas {

ChildRun RunMeasured(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
  std::vector<std::string> measured{TALKAS_PEAK_RSS, "-C", folder.string()};
  measured.insert(measured.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // These pointers reach into `measured`, which must not change until after the fork.
  for (const std::string& a : measured) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  std::string said;
  char buffer[256];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) said.append(buffer, static_cast<std::size_t>(n));
  ::close(pipeFds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  ChildRun run;
  // If execv fails, `said` stays empty, fewer than three fields are read and the status becomes
  // -1.
  if (std::sscanf(said.c_str(), "%lf %ld %d", &run.seconds, &run.peakKilobytes, &run.status) != 3) run.status = -1;
  return run;
}

}  // namespace talkas
