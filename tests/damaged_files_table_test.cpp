// Every dialog, report and closing of both programs over every kind of damage a data file can carry:
// no crash (the sanitizer build turns an out-of-bounds access into one), no endless output, nothing
// written off the screen, and the cash, the account totals and the month movements keep agreeing
// with the bookings (the invariants of support/books_ledger.h). The damage is done to one group of
// files at a time, so that the dialog still gets as far as the damaged file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "datafiles/record_tables.h"
#include "platform/console.h"
#include "support/program_session.h"

namespace talkas::test {
namespace {

// Binary mode keeps line ends and control bytes as they are on every platform. A file that cannot
// be opened gives an empty string, just as an empty file does.
std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Truncating first matters for the damages that shorten a file, since old bytes would otherwise
// remain behind the new ones. The length is passed explicitly, so zero bytes are written like any
// others. The stream is closed on return, before the program under test opens the file.
void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The layout of a data file from the record tables.
const RecordTable& TableOf(const std::string& file) {
  // An unknown file name yields a null pointer. The exception then names the file, so that a
  // misspelt entry in Groups shows up as such instead of as a null access.
  const RecordTable* table = TableOfFile(file);
  if (!table) throw std::logic_error("no record table names " + file);
  return *table;
}

// The width of the first field of a file, the header's where it has one: the count of the files with a
// counting header, the last booking number of VERW.DAT, the closed flag of MONAT.DAT, the rate of
// MWST.DAT, the amount of a closing result.
std::size_t FirstFieldWidth(const std::string& file) {
  const RecordTable& table = TableOf(file);
  return (table.HasHeader() ? table.header : table.record).Place(0).width;
}

// This is the length of a record in bytes; the damage that cuts the last record short takes off
// half of it.
int RecordLength(const std::string& file) { return TableOf(file).Length(); }

// The function gets the whole content by value and returns the whole new content. The file name is
// there for the damages that depend on the layout; the others ignore it.
struct Damage {
  const char* what;
  std::function<std::string(const std::string& file, std::string bytes)> apply;
};

// The field is overwritten in place, so everything behind it keeps its offset. The text is filled
// up with blanks or cut to the exact width: in a field of four bytes " 99999" becomes " 999", in
// one of eight it gets two blanks at the end. Content shorter than the field is first extended
// with zero bytes, so an empty file ends up holding just this field.
std::string WithFirstField(const std::string& file, std::string bytes, const std::string& text) {
  const std::size_t width = FirstFieldWidth(file);
  if (bytes.size() < width) bytes.resize(width, '\0');
  bytes.replace(0, width, (text + std::string(width, ' ')).substr(0, width));
  return bytes;
}

const std::vector<Damage>& Damages() {
  // The list is built on the first call and lives until the program ends, so references to its
  // entries stay valid. In the three-byte case the literal is split because the hex escape would
  // otherwise take in the digit 9 behind it.
  static const std::vector<Damage> damages = {
      {"a count far larger than the file", [](const std::string& f, std::string b) { return WithFirstField(f, b, " 99999"); }},
      {"a negative count", [](const std::string& f, std::string b) { return WithFirstField(f, b, "-5"); }},
      {"a count that is no number", [](const std::string& f, std::string b) { return WithFirstField(f, b, "ZWEI"); }},
      {"a count of 1E+30", [](const std::string& f, std::string b) { return WithFirstField(f, b, " 1E+30"); }},
      {"the last record cut short",
       [](const std::string& f, std::string b) {
         // With records of 64 bytes, 32 are cut off: 200 bytes become 168. The comparison comes
         // first because the sizes are unsigned and a subtraction below zero would wrap to a huge
         // length; a file of 32 bytes or fewer becomes empty instead.
         b.resize(b.size() > static_cast<std::size_t>(RecordLength(f) / 2) ? b.size() - static_cast<std::size_t>(RecordLength(f) / 2) : 0);
         return b;
       }},
      {"text in every number field",
       [](const std::string&, std::string b) {
         // Digits and points are replaced wherever they stand, in text fields too, while blanks
         // and signs remain. " 115.00" becomes " XXXXXX", so the length and the record boundaries
         // do not change.
         for (char& ch : b)
           if ((ch >= '0' && ch <= '9') || ch == '.') ch = 'X';
         return b;
       }},
      {"amounts of 1E+38",
       [](const std::string&, std::string b) {
         // A blank followed by a digit from 1 to 9 is taken as the start of a number, and the five
         // bytes from that digit on are overwritten: " 11500" becomes " 1E+38". Five bytes replace
         // five, so no record moves, though a shorter number loses what stands right behind it.
         // The bound i + 6 keeps the replacement inside the content.
         for (std::size_t i = 0; i + 6 <= b.size(); ++i)
           if (b[i] == ' ' && b[i + 1] >= '1' && b[i + 1] <= '9') b.replace(i + 1, 5, "1E+38"), i += 6;
         return b;
       }},
      {"zero bytes throughout", [](const std::string&, std::string b) { return std::string(b.size(), '\0'); }},
      {"CP437 bytes above 127 throughout",
       [](const std::string&, std::string b) {
         // As 37 and 128 have no common factor, 128 bytes in a row take every value from 0x80 to
         // 0xFF once, starting 0x80, 0xA5, 0xCA. The pattern is the same in every run, so a
         // failure can be repeated.
         for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(0x80 + (i * 37) % 128);
         return b;
       }},
      {"a few bytes more than whole records", [](const std::string&, std::string b) { return b + "Z\xdbZ\x81Z"; }},
      {"a file of three bytes", [](const std::string&, std::string) { return std::string("1\xdb" "9"); }},
      {"an empty file", [](const std::string&, std::string) { return std::string(); }},
  };
  return damages;
}

struct FileGroup {
  const char* what;
  std::vector<std::string> files;
};

// Each name must be known to the record tables, because some damages look up its layout. The files
// of a group all get the same damage in the same session.
const std::vector<FileGroup>& Groups() {
  static const std::vector<FileGroup> groups = {
      {"the booking files", {"BUCHJAN.DAT", "BUCHFEB.DAT", "BUCHMAE.DAT"}},
      {"KONTO.DAT", {"KONTO.DAT"}},
      {"VERW.DAT and MONAT.DAT", {"VERW.DAT", "MONAT.DAT"}},
      {"MWST.DAT, TEXTE.DAT and FIRMA.DAT", {"MWST.DAT", "TEXTE.DAT", "FIRMA.DAT"}},
      {"the closing results", {"FIN.DAT", "BESTAND.DAT", "JEIN92.DAT", "JAUS92.DAT", "JKAS92.DAT"}},
  };
  return groups;
}

// The keys are the complete input of one session, from the first screen of the program on.
struct Dialog {
  const char* what;
  FirstProgram program;
  int books;  // 2 where the dialog needs every month closed
  std::vector<std::string> keys;
};

// Joins the parts in order into one flat list, so that menu steps, typed text and single keys can
// be mixed in one call.
std::vector<std::string> Keys(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

std::vector<std::string> Item(int n) {  // the n-th item of a menu, from its first
  // Item(1) is just Return, Item(3) is Down, Down, Return. n must be at least 1, as 0 would turn
  // into a huge count in the cast.
  std::vector<std::string> k(static_cast<std::size_t>(n - 1), keys::Down);
  k.push_back(keys::Return);
  return k;
}

// Each character becomes a key of its own and Return closes the entry, so Typed("150192") is seven
// keys. An empty text would give Return alone.
std::vector<std::string> Typed(const std::string& text) {
  std::vector<std::string> k;
  for (char ch : text) k.emplace_back(1, ch);
  k.push_back(keys::Return);
  return k;
}

// One booking from the account list on: the first account, receipt 1, a date, a new comment, 115 DM.
const std::vector<std::string> kBooking = Keys({{keys::Return}, Typed("1"), {"j"}, Typed("150192"), {"j", keys::Return},
                                                Typed("BAR"), {"j"}, Typed("11500"), {"j", "j", "n"}});

// Whatever a dialog asks after the way in: yes, numbers, a date, list moves, no.
const std::vector<std::string> kOnwards = Keys({{"j"}, Typed("1"), {"j"}, Typed("150192"), {"j", keys::Down, keys::Return},
                                                Typed("2300"), {"j", "j", keys::End, keys::Up, keys::Return, "n"},
                                                Typed("01"), {"j", keys::PageDown, keys::Return, "j", "n", keys::Escape,
                                                keys::Return, "j", "n"}});
const std::vector<std::string> kTitles = {" ", " "};

const std::vector<Dialog>& Dialogs() {
  // The way only leads to the dialog; the shared kOnwards then answers whatever it asks. The two
  // blanks of kTitles come first here, whereas the closing program's sessions start directly with
  // the way.
  const auto main = [](const char* what, std::vector<std::string> way, int books = 1) {
    return Dialog{what, FirstProgram::Main, books, Keys({kTitles, way, kOnwards})};
  };
  const auto closing = [](const char* what, std::vector<std::string> way, int books = 1) {
    return Dialog{what, FirstProgram::Closing, books, Keys({way, kOnwards})};
  };
  // The item numbers are positions in the menus, so a menu entry that is added or moved shifts the
  // ways through it. "cash count", for example, takes the first item of the first menu and then
  // the sixth of the next.
  static const std::vector<Dialog> dialogs = {
      main("booking entry", Keys({Item(1), Item(1), Item(1), kBooking})),
      main("booking entry on an expense account", Keys({Item(1), Item(1), Item(1), {keys::Down, keys::Down}, kBooking})),
      main("booking change by number", Keys({Item(1), Item(2), Item(1), Item(1), Typed("1"), {"j"}, Item(6)})),
      main("booking change from the list", Keys({Item(1), Item(2), Item(1), Item(2), {keys::Down, keys::Return, "j"}, Item(3)})),
      main("booking view by number", Keys({Item(1), Item(3), Item(1), Item(1), Typed("2")})),
      main("booking view from the list", Keys({Item(1), Item(3), Item(1), Item(2), {keys::End, keys::PageUp}})),
      main("cash deposit", Keys({Item(1), Item(5), Item(1), Item(1), Typed("7"), {"j"}, Typed("030192"), {"j"},
                                 {keys::Return}, Typed("BANK"), {"j"}, Typed("5000")})),
      main("cash withdrawal", Keys({Item(1), Item(5), Item(1), Item(2), Typed("8"), {"j"}, Typed("040192"), {"j"},
                                    {keys::Return}, Typed("BANK"), {"j"}, Typed("100")})),
      main("cash count", Keys({Item(1), Item(6), Typed("3"), Typed("2")})),
      main("booking list", Keys({Item(1), Item(4), Item(1), {keys::End, "/"}, Typed("BAR"), {"n", keys::Home, "/"},
                                 Typed("115"), {keys::Return, "n", keys::Escape, keys::Escape}})),
      main("booking list, a booking changed from it", Keys({Item(1), Item(4), Item(1), {keys::Return}})),
      main("account creation", Keys({Item(2), Item(1), Typed("NEUES KONTO"), {"j"}, Item(2), Item(2)})),
      main("account view", Keys({Item(2), Item(2), {keys::Down, keys::Down}})),
      main("journal, whole month", Keys({Item(3), Item(1), Item(1), Item(1)})),
      main("journal, sorted by account", Keys({Item(3), Item(1), Item(2), Item(1)})),
      main("journal, one account", Keys({Item(3), Item(1), Item(3), Item(1), {keys::Down, keys::Return}})),
      main("printed bar chart", Keys({Item(3), Item(2), Item(3)}), 2),
      main("printed yearly table", Keys({Item(3), Item(3), Item(1)}), 2),
      main("VAT return of a month", Keys({Item(3), Item(4), Item(1), Item(1)}), 2),
      main("VAT return of a quarter", Keys({Item(3), Item(4), Item(2), Item(1)}), 2),
      main("account overview", Keys({Item(3), Item(5)})),
      main("statistics table", Keys({Item(4), Item(1), Item(1)}), 2),
      main("statistics bar chart", Keys({Item(4), Item(3), Item(2)}), 2),
      main("booking texts, adding", Keys({Item(6), Item(1), Item(1), Typed("MIETE BAR")})),
      main("booking texts, changing", Keys({Item(6), Item(1), Item(2), {keys::Down, keys::Return}, Typed("PORTO BAR")})),
      main("VAT rates", Keys({Item(6), Item(2), Typed("16"), {"j"}, Typed("5")})),
      main("new start", Keys({Item(6), Item(3), Typed("KOBALT"), Typed("100000"), Typed("93")})),
      main("company data", Keys({Item(6), Item(4), Typed("NEUE FIRMA")})),
      main("DATEV export of a month", Keys({Item(6), Item(5), Item(1), Item(1), {keys::Return}})),
      main("audit export", Keys({Item(6), Item(5), Item(3), {keys::Return}})),
      closing("month closing", Keys({Item(1), Item(1)})),
      closing("month closing of February", Keys({Item(1), Item(2)})),
      closing("year closing", Keys({Item(2), Typed("93"), {"j", "j", "n", "j"}}), 2),
  };
  return dialogs;
}

// Every dialog meets every damage in every group. With 12 damages and 5 groups, one more dialog
// adds 60 sessions to the run.
TEST(DamagedFilesTable, EveryDialogOverEveryDamageEndsCleanAndKeepsTheBooksInAgreement) {
  for (const Dialog& dialog : Dialogs()) {
    for (const Damage& damage : Damages()) {
      for (const FileGroup& group : Groups()) {
        // The trace is attached to any failure in this pass of the loop and is the only thing here
        // that tells which combination it belongs to.
        SCOPED_TRACE(std::string(dialog.what) + " over " + damage.what + " in " + group.what);
        SessionSetup setup;
        setup.books = dialog.books;
        setup.first = dialog.program;
        setup.keys = dialog.keys;
        // The hook holds damage and group by reference, so it may only be called while this pass
        // of the loop lasts.
        setup.damage = [&](const std::filesystem::path& root) {
          for (const auto& file : group.files) {
            const auto path = root / file;
            // A file that does not exist is damaged as if it were empty, and so gets created. The
            // new content is complete before WriteBytes opens the file, which matters because
            // opening empties it.
            WriteBytes(path, damage.apply(file, std::filesystem::exists(path) ? ReadBytes(path) : std::string()));
          }
        };
        const SessionResult result = RunSession(setup);
        // Each finding is a non-fatal failure, so the remaining combinations still run and one run
        // reports them all.
        for (const auto& finding : result.findings) ADD_FAILURE() << finding;
      }
    }
  }
}

}  // namespace
}  // namespace talkas::test
