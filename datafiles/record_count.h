// Where a record is appended after a header that counts the records.
#pragma once

namespace talkas {

// The count to append after: the header's count when it is a whole number from 0 to the data records
// the file holds; for a damaged header ("1E+30", "-1", "2.5") the data records the file really holds,
// so that an append never overwrites a stored record or the header itself. recordsInFile includes the
// header record.
int CountForAppend(float headerCount, int recordsInFile);

}  // namespace talkas
