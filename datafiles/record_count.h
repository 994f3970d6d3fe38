// How many data records a file with a counting header holds: the one rule for every reader and every
// append.
#pragma once

#include <cstdint>

namespace talkas {

// The data records in use behind a header that counts them. The header's count as written, when it is
// a whole number from 0 to the data records the file holds. A damaged count (a fraction such as 2.5, a
// negative number, "1E+30", one larger than the file) means the data records the file really holds,
// so that no reader stops before a stored record and no append overwrites one or the header itself.
// recordsInFile includes the header record.
int RecordsInUse(std::int64_t headerCount, int recordsInFile);

}  // namespace talkas
