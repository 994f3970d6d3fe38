/*
 * Turns a SpawnRequest into a child process through posix_spawn: descriptors become file actions,
 * signal state and process group become attributes. The first failure stays in `error`, which
 * skips the remaining steps and leads to the common cleanup.
 */
#include "platform/spawn.h"

#include <signal.h>
#include <spawn.h>

extern char** environ;

namespace talkas {

pid_t Spawn(const SpawnRequest& request, int& error) {
  std::vector<char*> argv;
  // The pointers reach into request.arguments, which must stay unchanged until the spawn returns.
  for (const std::string& a : request.arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if ((error = posix_spawn_file_actions_init(&actions)) != 0) return -1;
  if ((error = posix_spawnattr_init(&attributes)) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return -1;
  }
  const int wanted[3] = {request.in, request.out, request.err};
  for (int fd = 0; fd < 3 && error == 0; ++fd)
    if (wanted[fd] >= 0) error = posix_spawn_file_actions_adddup2(&actions, wanted[fd], fd);
  // File actions run in the order added: closing from 3 up before the copies would lose the
  // descriptors they are made from.
  if (error == 0 && request.closeOthers) error = posix_spawn_file_actions_addclosefrom_np(&actions, 3);

  sigset_t none;
  sigset_t all;
  sigemptyset(&none);
  sigfillset(&all);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  if (request.ownProcessGroup) flags |= POSIX_SPAWN_SETPGROUP;
  if (error == 0) error = posix_spawnattr_setsigmask(&attributes, &none);
  if (error == 0) error = posix_spawnattr_setsigdefault(&attributes, &all);
  // Group 0 means the child's own process id; it takes effect only with POSIX_SPAWN_SETPGROUP in
  // the flags.
  if (error == 0) error = posix_spawnattr_setpgroup(&attributes, 0);
  if (error == 0) error = posix_spawnattr_setflags(&attributes, flags);

  pid_t pid = -1;
  if (error == 0) {
    error = request.searchPath ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ)
                               : posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    if (error != 0) pid = -1;
  }
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

}  // namespace talkas
