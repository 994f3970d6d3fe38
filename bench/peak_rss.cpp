// Runs a program with its output thrown away and prints its wall time in seconds, its peak resident
// memory in kilobytes and its exit status (128 + the signal that ended it). A child of this small
// process starts small: a child forked from a benchmark holding its books would count the benchmark's
// pages as its own.
//
//   talkas_peak_rss [-C FOLDER] PROGRAM [ARGUMENTS]
//     the program (looked up in PATH where its name has no slash) run in FOLDER, else here
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  int first = 1;
  const char* folder = nullptr;
  if (argc >= 3 && std::strcmp(argv[1], "-C") == 0) {
    folder = argv[2];
    first = 3;
  }
  if (argc <= first) {
    std::fprintf(stderr, "Aufruf: talkas_peak_rss [-C ORDNER] PROGRAMM [ARGUMENTE]\n");
    return 2;
  }
  const auto from = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (folder && ::chdir(folder) != 0) ::_exit(126);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
      ::dup2(null, STDOUT_FILENO);
      ::dup2(null, STDERR_FILENO);
    }
    ::execvp(argv[first], argv + first);
    ::_exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) < 0) return 2;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  std::printf("%.6f %ld %d\n", seconds, usage.ru_maxrss, WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  return 0;
}
