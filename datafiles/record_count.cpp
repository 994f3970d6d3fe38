/*
 * Accepts a header's count only within the file: 5 records allow 0 to 4, otherwise 4.
 */
#include "datafiles/record_count.h"


namespace talkas {

int RecordsInUse(std::int64_t headerCount, int recordsInFile) {
  const int present = recordsInFile > 1 ? recordsInFile - 1 : 0;
  if (headerCount >= 0 && headerCount <= present)
    return static_cast<int>(headerCount);
  return present;
}

}  // namespace talkas
