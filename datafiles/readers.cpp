#include "datafiles/readers.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include "datafiles/record_count.h"
#include "datafiles/write_batch.h"

namespace talkas {

namespace {

// The format's bound on the records of a counted file, its header included: a file beyond it is planted
// or damaged, and is refused before it is read, so no reader allocates for it or stalls on it.
// The 4-character count keeps 999 accounts; a booking names its account's record in four places, so no
// record beyond 9,999 can be meant (and a 1,000th account typed in stays readable).
constexpr std::int64_t kMostAccountRecords = 9'999;
constexpr std::int64_t kMostBookingRecords = 1 + 99'999;   // booking numbers keep five digits
constexpr std::int64_t kMostTextRecords = 1 + 99'999;      // "Text Nr." shows five digits in its box

// The bytes of a file, straight from the data directory or as a batch will leave it.
struct Source {
  const DataDirectory* dir = nullptr;
  const WriteBatch* batch = nullptr;
  // At most the first `wanted` bytes; a file of more than `limit` bytes is refused (TooLarge).
  FileError Read(std::string_view file, std::int64_t wanted, std::int64_t limit, std::string& bytes,
                 std::int64_t& size) const {
    bytes.clear();
    size = 0;
    std::optional<RecordFile> opened;
    if (FileError error = RecordFile::OpenExisting(batch ? batch->Directory() : *dir, file, opened)) return error;
    if (opened && opened->Size() > limit) return {TooLarge(file)};
    if (batch) {
      if (FileError error = batch->FileBytes(file, bytes)) return error;
      size = static_cast<std::int64_t>(bytes.size());
      if (size > limit) {
        bytes.clear();
        return {TooLarge(file)};
      }
      if (size > wanted) bytes.resize(static_cast<std::size_t>(wanted));
      return {};
    }
    if (!opened) return {};
    size = opened->Size();
    bytes.resize(static_cast<std::size_t>(std::min(size, wanted)));
    std::size_t got = 0;
    if (FileError error = opened->ReadInto(0, bytes.data(), bytes.size(), got, file)) {
      bytes.clear();
      return error;
    }
    bytes.resize(got);
    return {};
  }
};

// Record n (from 1) of the bytes; zero bytes where the file ends, as every record beyond the end reads.
std::string RecordAt(const std::string& bytes, int recordLength, int recordNumber) {
  std::string record(static_cast<std::size_t>(recordLength), '\0');
  const std::size_t start = static_cast<std::size_t>(recordNumber - 1) * static_cast<std::size_t>(recordLength);
  if (start < bytes.size()) bytes.copy(record.data(), record.size(), start);
  return record;
}

int RecordsOf(std::int64_t size, int recordLength) {
  return static_cast<int>((size + recordLength - 1) / recordLength);
}

// A file whose header counts its data records: the header, then the records in use.
// Only the records the count rule takes are read.
template <typename Result, typename Header, typename Record, typename Count>
Result LoadCounted(const Source& source, std::string_view file, int recordLength, std::int64_t mostRecords,
                   std::vector<Record> Result::*records, Count countOf) {
  Result result;
  std::string bytes;
  std::int64_t size = 0;
  const std::int64_t limit = mostRecords * recordLength;
  // A batch lays its writes over the whole file anyway; from the disk the header comes first.
  if ((result.error = source.Read(file, source.batch ? limit : recordLength, limit, bytes, size))) return result;
  result.recordsInFile = RecordsOf(size, recordLength);
  result.header = Header::Decode(RecordAt(bytes, recordLength, 1));
  const int inUse = RecordsInUse(countOf(result.header), result.recordsInFile);
  const std::int64_t needed = static_cast<std::int64_t>(inUse + 1) * recordLength;
  if (static_cast<std::int64_t>(bytes.size()) < std::min(needed, size) &&
      (result.error = source.Read(file, needed, limit, bytes, size)))
    return result;
  auto& list = result.*records;
  list.reserve(static_cast<std::size_t>(inUse));
  for (int n = 2; n < inUse + 2; ++n) list.push_back(Record::Decode(RecordAt(bytes, recordLength, n)));
  if constexpr (requires { result.stored; })
    for (int n = 2; n < inUse + 2; ++n) result.stored.push_back(RecordAt(bytes, recordLength, n));
  return result;
}

// Records 1 .. N of a file of a fixed number of records, each decoded into its place: a record beyond
// the file's end reads as zero bytes.
template <typename Value, std::size_t N, typename Decode>
FileError ReadFixedRecords(const Source& source, std::string_view file, int recordLength, std::array<Value, N>& into,
                           Decode decode) {
  std::string bytes;
  std::int64_t size = 0;
  const std::int64_t wanted = static_cast<std::int64_t>(N) * recordLength;
  if (FileError error = source.Read(file, wanted, kLargestWholeRead, bytes, size)) return error;
  for (std::size_t r = 0; r < N; ++r) into[r] = decode(RecordAt(bytes, recordLength, static_cast<int>(r) + 1));
  return {};
}

Bookings LoadBookingsFrom(const Source& source, std::string_view file) {
  return LoadCounted<Bookings, BookingFileHeader, BookingRecord>(
      source, file, kBookingRecordLength, kMostBookingRecords, &Bookings::bookings, [](const BookingFileHeader& h) { return h.count; });
}

Accounts LoadAccountsFrom(const Source& source) {
  return LoadCounted<Accounts, AccountFileHeader, AccountRecord>(
      source, kAccountFileName, kAccountRecordLength, kMostAccountRecords, &Accounts::accounts,
      [](const AccountFileHeader& h) { return h.count; });
}

Texts LoadTextsFrom(const Source& source) {
  // The text header names the record of the last text, so it counts itself.
  return LoadCounted<Texts, TextFileHeader, TextRecord>(source, kTextFileName, kTextRecordLength, kMostTextRecords,
                                                        &Texts::texts,
                                                        [](const TextFileHeader& h) { return h.lastTextRecord - 1; });
}

VatRates LoadVatRatesFrom(const Source& source) {
  VatRates result;
  result.error = ReadFixedRecords(source, kVatRateFileName, kVatRateRecordLength, result.rates, VatRateRecord::Decode);
  return result;
}

}  // namespace

Bookings LoadBookings(const DataDirectory& dir, std::string_view bookingFileName) {
  return LoadBookingsFrom({&dir, nullptr}, bookingFileName);
}
Bookings LoadBookings(const WriteBatch& batch, std::string_view bookingFileName) {
  return LoadBookingsFrom({nullptr, &batch}, bookingFileName);
}

namespace {

// An open booking file and the records in use behind its header. A missing file leaves `file` empty.
struct OpenedBookings {
  std::optional<RecordFile> file;
  std::size_t inUse = 0;
  FileError error;
};

OpenedBookings OpenBookings(const DataDirectory& dir, std::string_view name) {
  OpenedBookings opened;
  if ((opened.error = RecordFile::OpenExisting(dir, name, opened.file)) || !opened.file) return opened;
  const std::int64_t size = opened.file->Size();
  if (size > kMostBookingRecords * kBookingRecordLength) {
    opened.file.reset();
    opened.error = {TooLarge(name)};
    return opened;
  }
  const int recordsInFile = static_cast<int>((size + kBookingRecordLength - 1) / kBookingRecordLength);
  std::string header(kBookingRecordLength, '\0');
  std::size_t got = 0;
  if ((opened.error = opened.file->ReadInto(0, header.data(), header.size(), got, name))) return opened;
  opened.inUse = static_cast<std::size_t>(RecordsInUse(BookingFileHeader::Decode(header).count, recordsInFile));
  return opened;
}

std::int64_t OffsetOfBooking(std::size_t index) {
  return static_cast<std::int64_t>(index + 1) * kBookingRecordLength;
}

// Bookings first .. first + records - 1 into `into` (records x kBookingRecordLength bytes), zero bytes
// where the file ends.
FileError ReadBookingRange(const RecordFile& file, std::string_view name, std::size_t first, std::size_t records,
                           char* into) {
  const std::size_t wanted = records * kBookingRecordLength;
  std::size_t got = 0;
  if (FileError error = file.ReadInto(OffsetOfBooking(first), into, wanted, got, name)) return error;
  std::fill(into + got, into + wanted, '\0');
  return {};
}

}  // namespace

FileError ScanBookings(const DataDirectory& dir, std::string_view bookingFileName,
                       const std::function<void(std::size_t index, std::string_view record)>& each) {
  OpenedBookings opened = OpenBookings(dir, bookingFileName);
  if (opened.error || !opened.file) return opened.error;
  constexpr std::size_t kRecordsAtOnce = 512;
  std::string chunk(kRecordsAtOnce * kBookingRecordLength, '\0');
  for (std::size_t first = 0; first < opened.inUse; first += kRecordsAtOnce) {
    const std::size_t records = std::min(kRecordsAtOnce, opened.inUse - first);
    if (FileError error = ReadBookingRange(*opened.file, bookingFileName, first, records, chunk.data())) return error;
    const std::string_view bytes(chunk.data(), records * kBookingRecordLength);
    for (std::size_t r = 0; r < records; ++r)
      each(first + r, bytes.substr(r * kBookingRecordLength, kBookingRecordLength));
  }
  return {};
}

namespace {

constexpr std::size_t kBookingsPerBlock = 2048;
constexpr std::size_t kRecordsPerRead = 256;
constexpr unsigned kMostDecoders = 8;

// A run of bookings decoded in one go; `ready` is set once `amounts` (or `error`, or `failure`) holds
// what the run's records say.
struct AmountBlock {
  std::size_t first = 0;
  std::size_t count = 0;
  std::vector<BookingAmounts> amounts;
  FileError error;
  std::exception_ptr failure;
  std::atomic<bool> ready{false};
};

// `chunk` is the decoder's own buffer for the raw records, kept from block to block.
void DecodeBlock(const RecordFile& file, std::string_view name, AmountBlock& block, std::string& chunk) {
  try {
    BookingAmounts::RateTexts rates;
    block.amounts.resize(block.count);
    chunk.resize(kRecordsPerRead * kBookingRecordLength);
    for (std::size_t done = 0; done < block.count; done += kRecordsPerRead) {
      const std::size_t records = std::min(kRecordsPerRead, block.count - done);
      if ((block.error = ReadBookingRange(file, name, block.first + done, records, chunk.data()))) break;
      for (std::size_t r = 0; r < records; ++r)
        block.amounts[done + r] =
            BookingAmounts::Decode(std::string_view(chunk.data() + r * kBookingRecordLength, kBookingRecordLength), rates);
    }
  } catch (...) {
    block.failure = std::current_exception();
  }
  block.ready.store(true, std::memory_order_release);
  block.ready.notify_one();
}

}  // namespace

FileError ScanBookingAmounts(const DataDirectory& dir, std::string_view bookingFileName,
                             const std::function<void(std::span<const BookingAmounts> block)>& eachBlock) {
  OpenedBookings opened = OpenBookings(dir, bookingFileName);
  if (opened.error || !opened.file) return opened.error;
  const RecordFile& file = *opened.file;

  std::vector<AmountBlock> blocks((opened.inUse + kBookingsPerBlock - 1) / kBookingsPerBlock);
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    blocks[b].first = b * kBookingsPerBlock;
    blocks[b].count = std::min(kBookingsPerBlock, opened.inUse - blocks[b].first);
  }

  // Every decoder takes the next block not yet taken, so the blocks come ready roughly in file order,
  // and the calling thread, handing them out in that order, decodes as well while the block it needs
  // next is not ready. A month of a few blocks is decoded by the calling thread alone.
  std::atomic<std::size_t> nextBlock{0};
  std::atomic<bool> stop{false};
  auto decodeNext = [&](std::string& chunk) {
    const std::size_t b = nextBlock.fetch_add(1);
    if (b >= blocks.size()) return false;
    DecodeBlock(file, bookingFileName, blocks[b], chunk);
    return true;
  };
  std::vector<std::jthread> decoders;
  struct StopDecoders {  // destroyed before the decoders are joined, also when eachBlock throws
    std::atomic<bool>& stop;
    ~StopDecoders() { stop.store(true); }
  };
  const unsigned threads = std::min({std::max(1u, std::thread::hardware_concurrency()), kMostDecoders,
                                     static_cast<unsigned>(blocks.size() / 2)});
  try {
    decoders.reserve(threads);
    for (unsigned t = 1; t < threads; ++t)
      decoders.emplace_back([&] {
        std::string chunk;
        while (!stop.load(std::memory_order_relaxed) && decodeNext(chunk)) {
        }
      });
  } catch (const std::system_error&) {
    // No more threads to be had: those started and the calling thread do the work.
  }
  StopDecoders stopOnReturn{stop};

  std::string chunk;
  for (AmountBlock& block : blocks) {
    while (!block.ready.load(std::memory_order_acquire))
      if (!decodeNext(chunk)) block.ready.wait(false, std::memory_order_acquire);
    if (block.failure) std::rethrow_exception(block.failure);
    if (block.error) return block.error;
    eachBlock(block.amounts);
    std::vector<BookingAmounts>().swap(block.amounts);
  }
  return {};
}

FileError LoadBookingRecords(const DataDirectory& dir, std::string_view bookingFileName, std::string& records) {
  records.clear();
  OpenedBookings opened = OpenBookings(dir, bookingFileName);
  if (opened.error || !opened.file) return opened.error;
  records.resize(opened.inUse * kBookingRecordLength);
  if (FileError error = ReadBookingRange(*opened.file, bookingFileName, 0, opened.inUse, records.data())) {
    records.clear();
    return error;
  }
  return {};
}

FileError ReadInPieces(const DataDirectory& dir, std::string_view fileName, std::span<char> buffer,
                       const std::function<void(std::string_view piece)>& each) {
  std::optional<RecordFile> file;
  if (FileError error = RecordFile::OpenExisting(dir, fileName, file); error || !file) return error;
  for (std::int64_t offset = 0;;) {
    std::size_t got = 0;
    if (FileError error = file->ReadInto(offset, buffer.data(), buffer.size(), got, fileName)) return error;
    if (got == 0) return {};
    each(std::string_view(buffer.data(), got));
    offset += static_cast<std::int64_t>(got);
  }
}

BookingFileView BookingFileView::Open(const DataDirectory& dir, std::string_view bookingFileName) {
  OpenedBookings opened = OpenBookings(dir, bookingFileName);
  BookingFileView view;
  view.name_ = std::string(bookingFileName);
  view.error_ = std::move(opened.error);
  if (view.error_) return view;
  view.file_ = std::move(opened.file);
  view.count_ = opened.inUse;
  return view;
}

FileError BookingFileView::Read(std::size_t index, BookingRecord& booking) const {
  char record[kBookingRecordLength] = {};
  std::size_t got = 0;
  FileError error;
  if (file_ && index < count_) error = file_->ReadInto(OffsetOfBooking(index), record, sizeof record, got, name_);
  if (error) std::fill(record, record + sizeof record, '\0');
  else std::fill(record + got, record + sizeof record, '\0');
  booking = BookingRecord::Decode(std::string_view(record, sizeof record));
  return error;
}

FileError BookingFileView::ReadRecords(std::size_t first, std::size_t count, char* into) const {
  if (!file_ || first + count > count_) {
    std::fill(into, into + count * kBookingRecordLength, '\0');
    return {};
  }
  return ReadBookingRange(*file_, name_, first, count, into);
}

Accounts LoadAccounts(const DataDirectory& dir) { return LoadAccountsFrom({&dir, nullptr}); }
Accounts LoadAccounts(const WriteBatch& batch) { return LoadAccountsFrom({nullptr, &batch}); }

Texts LoadTexts(const DataDirectory& dir) { return LoadTextsFrom({&dir, nullptr}); }
Texts LoadTexts(const WriteBatch& batch) { return LoadTextsFrom({nullptr, &batch}); }

VatRates LoadVatRates(const DataDirectory& dir) { return LoadVatRatesFrom({&dir, nullptr}); }
VatRates LoadVatRates(const WriteBatch& batch) { return LoadVatRatesFrom({nullptr, &batch}); }

namespace {

VatReturns LoadVatReturnsFrom(const Source& source) {
  VatReturns result;
  result.error = ReadFixedRecords(source, kVatReturnFileName, kVatReturnRecordLength, result.months,
                                  VatReturnRecord::Decode);
  return result;
}

OpeningBalances LoadOpeningBalancesFrom(const Source& source) {
  OpeningBalances result;
  result.error = ReadFixedRecords(source, kOpeningBalanceFileName, kOpeningBalanceRecordLength, result.balances,
                                  [](std::string_view r) { return OpeningBalanceRecord::Decode(r).openingBalance; });
  return result;
}

YearSeriesAmounts LoadYearSeriesAmountsFrom(const Source& source, SeriesKind series, std::string_view bookingYear) {
  YearSeriesAmounts result;
  result.error = ReadFixedRecords(source, YearSeriesFileName(series, bookingYear), kYearSeriesRecordLength,
                                  result.amounts, YearSeriesFile::Decode);
  return result;
}

AdminFile LoadAdminFileFrom(const Source& source) {
  AdminFile result;
  std::array<std::string, 1> stored;
  result.error = ReadFixedRecords(source, kAdminFileName, kAdminRecordLength, stored,
                                  [](std::string record) { return record; });
  if (!result.error) {
    result.stored = stored[0];
    result.admin = AdminRecord::Decode(stored[0]);
  }
  return result;
}

MonthStatuses LoadMonthStatusesFrom(const Source& source) {
  MonthStatuses result;
  result.error = ReadFixedRecords(source, kMonthStatusFileName, kMonthStatusRecordLength, result.stored,
                                  [](std::string record) { return record; });
  if (!result.error)
    for (std::size_t m = 0; m < result.months.size(); ++m) result.months[m] = MonthStatusRecord::Decode(result.stored[m]);
  return result;
}

CompanyFile LoadCompanyFileFrom(const Source& source) {
  CompanyFile result;
  std::array<CompanyRecord, 1> company;
  result.error = ReadFixedRecords(source, kCompanyFileName, kCompanyRecordLength, company, CompanyRecord::Decode);
  if (!result.error) result.company = company[0];
  return result;
}

}  // namespace

VatReturns LoadVatReturns(const DataDirectory& dir) { return LoadVatReturnsFrom({&dir, nullptr}); }
VatReturns LoadVatReturns(const WriteBatch& batch) { return LoadVatReturnsFrom({nullptr, &batch}); }

OpeningBalances LoadOpeningBalances(const DataDirectory& dir) { return LoadOpeningBalancesFrom({&dir, nullptr}); }
OpeningBalances LoadOpeningBalances(const WriteBatch& batch) { return LoadOpeningBalancesFrom({nullptr, &batch}); }

YearSeriesAmounts LoadYearSeriesAmounts(const DataDirectory& dir, SeriesKind series, std::string_view bookingYear) {
  return LoadYearSeriesAmountsFrom({&dir, nullptr}, series, bookingYear);
}
YearSeriesAmounts LoadYearSeriesAmounts(const WriteBatch& batch, SeriesKind series, std::string_view bookingYear) {
  return LoadYearSeriesAmountsFrom({nullptr, &batch}, series, bookingYear);
}

AdminFile LoadAdminFile(const DataDirectory& dir) { return LoadAdminFileFrom({&dir, nullptr}); }
AdminFile LoadAdminFile(const WriteBatch& batch) { return LoadAdminFileFrom({nullptr, &batch}); }

MonthStatuses LoadMonthStatuses(const DataDirectory& dir) { return LoadMonthStatusesFrom({&dir, nullptr}); }
MonthStatuses LoadMonthStatuses(const WriteBatch& batch) { return LoadMonthStatusesFrom({nullptr, &batch}); }

CompanyFile LoadCompanyFile(const DataDirectory& dir) { return LoadCompanyFileFrom({&dir, nullptr}); }
CompanyFile LoadCompanyFile(const WriteBatch& batch) { return LoadCompanyFileFrom({nullptr, &batch}); }

}  // namespace talkas
