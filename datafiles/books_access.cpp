#include "datafiles/books_access.h"

#include "datafiles/change_log.h"
#include "datafiles/intent_file.h"
#include "datafiles/write_batch.h"
#include "datafiles/year_archive.h"
#include "platform/cp437.h"

namespace talkas {

std::optional<DataLock> TakeBooks(DataDirectory& dir, std::string& refusal, std::string* report) {
  std::optional<DataLock> lock = DataLock::Take(dir, refusal);
  if (!lock) return std::nullopt;
  const WriteBatch::RecoveryResult recovery = WriteBatch::Recover(dir);
  if (recovery.outcome == WriteBatch::Recovery::Failed) {
    refusal = "Eine unterbrochene Speicherung kann weder abgeschlossen noch zurückgenommen werden:\n" +
              Utf8FromCp437(recovery.error.message) +
              "\nDie Kasse startet erst wieder, wenn das gelingt (zum Beispiel mit Platz auf dem Datenträger).";
    return std::nullopt;
  }
  if (report) *report = WriteBatch::RecoveryReport(recovery);
  FindOutWhetherWritable(dir, *lock);
  // Books from before their identity was kept get it now; a closed year's archive stays as it is, a
  // folder that cannot be written is only shown, and a folder without books gets it with its first batch.
  if (dir.WriteError() == 0 && !FindArchiveMark(dir) && !DataFileNames(dir).empty())
    WriteBatch::EnsureBooksIdentity(dir);
  return lock;
}

void FindOutWhetherWritable(DataDirectory& dir, const DataLock& lock) {
  // Without a lock nothing may be written, whatever a create tried now would give.
  int error = lock.Held() ? 0 : lock.CreateError();
  // After the recovery there is no intent file: the name is free for the trial.
  if (error == 0) error = CreateErrorIn(dir, kIntentFileName);
  if (IsWriteRefusal(error)) dir.SetWriteError(error);
}

std::optional<ReadOnlyReason> FindReadOnlyReason(const DataDirectory& dir) {
  if (std::optional<ArchiveMark> archive = FindArchiveMark(dir)) return ReadOnlyReason{std::move(archive), 0};
  if (dir.WriteError() != 0) return ReadOnlyReason{std::nullopt, dir.WriteError()};
  return std::nullopt;
}

}  // namespace talkas
