#include "datafiles/record_count.h"

#include <cmath>

namespace talkas {

int RecordsInUse(float headerCount, int recordsInFile) {
  const int present = recordsInFile > 1 ? recordsInFile - 1 : 0;
  if (headerCount >= 0 && headerCount <= static_cast<float>(present) && std::floor(headerCount) == headerCount)
    return static_cast<int>(headerCount);
  return present;
}

}  // namespace talkas
