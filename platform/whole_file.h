// Whole buffers onto descriptors, and whole files put in place so that a kill or a power cut leaves
// the old file or the new one, never a part: the one way every writer here does either.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>

#include "platform/file_calls.h"

namespace talkas {

// All of `bytes` at the descriptor's position: a short write goes on with the rest, an interrupted one
// is tried again. 0, or the error number; a write that takes nothing at all is a full disk (ENOSPC).
int WriteAll(int fd, std::string_view bytes, const FileCalls& calls = Calls());

// Where a write aside stopped; `error` 0 when the new file is in place and its folder flushed.
struct AsideResult {
  enum class Step { Write, Sync, Rename, FolderSync };
  int error = 0;
  Step step = Step::Write;
  explicit operator bool() const { return error != 0; }
};

// `fd` is the temporary beside `target`, new and open for writing, named `temporary`; it is closed here.
// The bytes go in, the file is flushed, renamed over the target and the folder flushed, each result
// checked. Up to the rename a failure removes the temporary and leaves the target as it was; a failed
// folder flush after it is reported too: the new name may not outlive a power cut.
AsideResult WriteAsideAndRename(int fd, const std::filesystem::path& temporary, const std::filesystem::path& target,
                                std::string_view bytes, const FileCalls& calls = Calls());

}  // namespace talkas
