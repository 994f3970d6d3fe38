#include "datafiles/books_access.h"

#include "datafiles/write_batch.h"
#include "platform/cp437.h"

namespace talkas {

std::optional<DataLock> TakeBooks(const DataDirectory& dir, std::string& refusal) {
  std::optional<DataLock> lock = DataLock::Take(dir, refusal);
  if (!lock) return std::nullopt;
  const WriteBatch::RecoveryResult recovery = WriteBatch::Recover(dir);
  if (recovery.outcome == WriteBatch::Recovery::Failed) {
    refusal = "Eine unterbrochene Speicherung kann weder abgeschlossen noch zurückgenommen werden:\n" +
              Utf8FromCp437(recovery.error.message) +
              "\nDie Kasse startet erst wieder, wenn das gelingt (zum Beispiel mit Platz auf dem Datenträger).";
    return std::nullopt;
  }
  return lock;
}

}  // namespace talkas
