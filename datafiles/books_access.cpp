#include "datafiles/books_access.h"

#include "datafiles/change_log.h"
#include "datafiles/write_batch.h"
#include "datafiles/year_archive.h"
#include "platform/cp437.h"

namespace talkas {

std::optional<DataLock> TakeBooks(const DataDirectory& dir, std::string& refusal, std::string* report) {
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
  // Books from before their identity was kept get it now; a closed year's archive stays as it is, and
  // a folder without books gets it with its first batch.
  if (!FindArchiveMark(dir) && !DataFileNames(dir).empty()) WriteBatch::EnsureBooksIdentity(dir);
  return lock;
}

}  // namespace talkas
