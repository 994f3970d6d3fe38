// Every process the programs start begins the same way: the signal mask empty, every signal at its
// default (what the program ignores or catches is its own business), and no descriptor of ours but
// the three it is given, so that a child cannot hold the data lock, a pipe or a data file open.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace talkas {

struct SpawnRequest {
  std::vector<std::string> arguments;  // arguments[0] is the program
  bool searchPath = false;             // arguments[0] looked up in PATH, like a shell does
  // What the child gets as its descriptors 0, 1 and 2; -1 keeps the program's own.
  int in = -1;
  int out = -1;
  int err = -1;
  bool ownProcessGroup = false;  // a group of its own, led by the child
  // Every descriptor above 2 closed in the child, even one a library opened without close-on-exec.
  // Without it only those opened close-on-exec stay behind (all of the programs' own but the data lock
  // while it is handed over).
  bool closeOthers = true;
};

// The child's process id, or -1 with `error` set (ENOENT when the program is not there).
pid_t Spawn(const SpawnRequest& request, int& error);

}  // namespace talkas
