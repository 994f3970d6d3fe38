/*
 * Drives the new start, which replaces the books by fresh ones, and compares the screen, beeps,
 * leftover keys and files with what is expected. Keys are queued first: six for the password, then
 * balance, J, year, J, company data and VAT rates. RunNewStart returns only when the prompts it
 * reaches get their keys; RunUntilKeysRunOut stops at the first prompt left without one, so its
 * screen can be read. Files change only after the year is confirmed, so tests of a refusal compare
 * snapshots from before and after. The last tests check the password hash and the rule for data
 * file names directly.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "datafiles/admin_files.h"
#include "datafiles/books_view.h"
#include "datafiles/number_text.h"
#include "main/admin/admin_menu.h"
#include "main/admin/new_start.h"
#include "main/admin/new_start_password.h"
#include "main/main_program.h"
#include "platform/data_file_listing.h"
#include "screen/kit.h"
#include "support/test_machine.h"
#include "support/writing_places.h"

namespace talkas::test {
namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

void TypeLine(TestMachine& t, std::string_view text) {
  t.console.Type(text);
  t.console.Press(keys::Return);
}

// Balance and year, each confirmed; then the company data declined and "9" in the VAT rates.
void FinishNewStart(TestMachine& t, std::string_view pfennigs, std::string_view year) {
  // The digits are Pfennige, so "250" stands for 2.50.
  TypeLine(t, pfennigs);
  t.console.Press("j");
  TypeLine(t, year);
  // The "n" and the "9" are needed even where a test is about the files alone: without them
  // RunNewStart would still be waiting for a key and not return.
  t.console.Press({"j", "n"});
  TypeLine(t, "9");
}

// A data directory in use: record files of every kind, names in other cases, and things that stay.
void FillDataDirectory(TestMachine& t) {
  for (const char* name : {"VERW.DAT", "MONAT.DAT", "KONTO.DAT", "MWST.DAT", "TEXTE.DAT", "FIRMA.DAT", "BUCHJAN.DAT",
                           "FIN.DAT", "BESTAND.DAT", "JEIN92.DAT", "JAUS92.DAT", "JKAS92.DAT"})
    t.WriteFile(name, std::string("alt ") + name);
  // These two have to go as well, since the ending counts in any mix of case. The names from
  // talkas.conf on have to stay.
  t.WriteFile("buchfeb.dat", "klein");
  t.WriteFile("Mixed.Dat", "gemischt");
  t.WriteFile("talkas.conf", "drucker = | lp\n");
  t.WriteFile("notes.txt", "Notizen");
  t.WriteFile("DAT", "kein Punkt");
  t.WriteFile("VERW.DAT.bak", "Sicherung");
  // A folder keeps its name and contents even though it ends in .DAT; only files directly in the
  // data directory are removed.
  std::filesystem::create_directory(t.data.PathOf("X.DAT"));
  t.WriteFile("X.DAT/INNER.DAT", "im Unterordner");
  std::filesystem::create_directory(t.data.PathOf("DRUCK"));
  t.WriteFile("DRUCK/JOURNAL.DAT", "Druck");
}

// 25 bytes for each month, 300 for the year: the status "0" comes first, then after ten reserved
// blanks the movement "0", filled up with blanks.
const std::string kMonthRecord = "0 " + Blanks(10) + "0" + Blanks(12);

std::string Months() {
  std::string all;
  for (int i = 0; i < 12; ++i) all += kMonthRecord;
  return all;
}

// The files a new start leaves, from the rules for each file: fixed texts as they stand, entered
// numbers as number text, fields blank-filled.
std::map<std::string, std::string> InitialFiles(std::string_view balanceText, std::string_view year) {
  // resize fills up on the right and would also cut a text that is too long, so the texts must fit
  // their fields. " 2.5" is followed by six blanks in VERW.DAT and by twelve in BESTAND.DAT.
  std::string balance10(balanceText), balance16(balanceText), year3(year);
  balance10.resize(10, ' ');
  balance16.resize(16, ' ');
  year3.resize(3, ' ');
  // VERW.DAT comes to 6 + 10 + 3 = 19 bytes. In MWST.DAT the rates 0, 15 and 7 stand beside the
  // numbers 1, 2 and 3.
  return {
      {"TEXTE.DAT", "2" + Blanks(19) + "----------" + Blanks(10)},
      {"MWST.DAT", " 0   " " 1 " " 15  " " 2 " " 7   " " 3 "},
      {"VERW.DAT", "0     " + balance10 + year3},
      {"BESTAND.DAT", balance16},
      {"MONAT.DAT", Months()},
  };
}

TEST(NewStart, WarningAndPasswordBox) {
  TestMachine t;
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunNewStart(t); }));
  EXPECT_EQ(t.console.Line(6, 25, 1), "┌");
  EXPECT_EQ(t.console.Line(16, 58, 1), "┘");
  EXPECT_EQ(t.console.Line(7, 27, 30), "Bei einem NEUSTART werden alle");
  EXPECT_EQ(t.console.Line(8, 27, 21), "Dateien neu angelegt.");
  EXPECT_EQ(t.console.Line(9, 27, 29), "Wenn Sie das wirklich wollen,");
  EXPECT_EQ(t.console.Line(10, 27, 31), "geben Sie nun das Passwort ein.");
  EXPECT_EQ(t.console.Line(12, 29, 1), "┌");
  EXPECT_EQ(t.console.Line(14, 54, 1), "┘");
  EXPECT_EQ(t.console.Line(13, 37, 11), "- - - - - -");
  EXPECT_EQ(t.console.At(13, 37).fg, 3);
  EXPECT_EQ(t.console.At(12, 29).fg, 3);
  EXPECT_EQ(t.console.At(7, 27).fg, 7);

  t.console.Type("KOBAL");  // nothing is echoed
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunNewStart(t); }));
  EXPECT_EQ(t.console.Line(13, 30, 22), "       - - - - - -    ");
}

TEST(NewStart, AWrongPasswordTouchesNoFile) {
  struct Case {
    const char* name;
    // One entry for each key press, as a string since an extended key sends two bytes. Each case
    // has six entries, because the box takes six keys whatever they are.
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"small letters", {"k", "o", "b", "a", "l", "t"}},
      {"one key wrong", {"K", "O", "B", "A", "L", "X"}},
      {"an extended key gives two bytes", {"K", "O", "B", "A", "L", keys::Up}},
      {"Return counts as a key", {"K", "O", "B", "A", "L", keys::Return}},
      {"a key of the terminal's own counts as one", {keys::Other, "K", "O", "B", "A", "L"}},
  };
  for (const auto& c : cases) {
    TestMachine t;
    FillDataDirectory(t);
    const auto before = t.Snapshot();
    for (const auto& key : c.keys) t.console.Press(key);
    // Answers the refusal. That uses up the seven keys exactly, so PendingKeys shows that the box
    // took six presses, with Return or an extended key among them.
    t.console.Press("x");
    EXPECT_EQ(RunNewStart(t), Next::MainMenu) << c.name;
    EXPECT_EQ(t.Snapshot(), before) << c.name;
    EXPECT_EQ(t.console.Beeps(), 1) << c.name;
    EXPECT_EQ(t.console.PendingKeys(), 0u) << c.name;
    EXPECT_EQ(t.console.At(10, 30).bg, 1) << c.name;  // the work area is cleared
  }
}

TEST(NewStart, PageDownAndF12BeforeThePasswordAreTwoWrongKeys) {
  // The six keys are PgDn, F12 and K O B A: refused; the L answers the refusal, the T is left over.
  TestMachine t;
  FillDataDirectory(t);
  const auto before = t.Snapshot();
  // The length is given because F12 begins with a zero byte, which would otherwise end the string
  // at once.
  t.console.Press({keys::PageDown, std::string("\0\x86", 2)});
  t.console.Type("KOBALT");
  EXPECT_EQ(RunNewStart(t), Next::MainMenu);
  EXPECT_EQ(t.Snapshot(), before);
  EXPECT_EQ(t.console.Beeps(), 1);
  EXPECT_EQ(t.console.PendingKeys(), 1u);
}

TEST(NewStart, TheRefusalMessage) {
  TestMachine t;
  // Wrong in the last letter only, and with no seventh key, so the run stops at the message.
  t.console.Type("KOBALD");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunNewStart(t); }));
  EXPECT_EQ(t.console.Line(17, 29, 1), "┌");
  EXPECT_EQ(t.console.Line(21, 54, 1), "┘");
  EXPECT_EQ(t.console.Line(18, 30, 23), "PASSWORT nicht korrekt!");
  EXPECT_EQ(t.console.Line(19, 30, 24), "NEUSTART abgebrochen ...");
  EXPECT_EQ(t.console.Line(20, 30, 17), "Weiter mit Taste.");
  EXPECT_EQ(t.console.At(18, 30).fg, 7);
  EXPECT_EQ(t.console.At(18, 30).bg, 0);
}

TEST(NewStart, KeysTypedBeforeThePasswordBoxDoNotCount) {
  // The password typed ahead with the menu keys is discarded; the six keys typed afterwards are wrong.
  TestMachine t;
  FillDataDirectory(t);
  const auto before = t.Snapshot();
  // Burst keys are waiting before the box opens, Type keys arrive after it. Two steps down and
  // Return choose the new start.
  t.console.Burst({keys::Down, keys::Down, keys::Return, "K", "O", "B", "A", "L", "T"});
  t.console.Type("FALSCH");
  t.console.Press("x");
  EXPECT_EQ(Dispatch(t, AdminMenu(t)), Next::MainMenu);
  EXPECT_EQ(t.console.Beeps(), 1);
  EXPECT_EQ(t.Snapshot(), before);

  // And the type-ahead does not spoil a password typed after the box.
  TestMachine u;
  u.console.Burst({keys::Down, keys::Down, keys::Return, "x", "y"});
  u.console.Type("KOBALT");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { Dispatch(u, AdminMenu(u)); }));
  EXPECT_EQ(u.console.Line(8, 27, 28), "ANGSBESTAND AN: >          <");
}

TEST(NewStart, TheRightPasswordLeavesExactlyTheInitialFiles) {
  TestMachine t;
  FillDataDirectory(t);
  t.console.Type("KOBALT");
  FinishNewStart(t, "250", "92");
  EXPECT_EQ(RunNewStart(t), Next::MainMenu);
  EXPECT_EQ(t.console.PendingKeys(), 0u);

  // 250 Pfennig is stored as " 2.5": a leading blank and no trailing zero.
  auto expected = InitialFiles(" 2.5", "92");
  expected["talkas.conf"] = "drucker = | lp\n";
  expected["notes.txt"] = "Notizen";
  expected["DAT"] = "kein Punkt";
  expected["VERW.DAT.bak"] = "Sicherung";
  expected["X.DAT/INNER.DAT"] = "im Unterordner";
  expected["DRUCK/JOURNAL.DAT"] = "Druck";
  // The whole map is compared, so a file too many fails just as a missing one does.
  EXPECT_EQ(t.Books(), expected);
  EXPECT_TRUE(std::filesystem::is_directory(t.data.PathOf("X.DAT")));
}

TEST(NewStart, ASymbolicLinkNamedLikeADataFileRefusesTheNewStartAsAWhole) {
  // A data file name that is a link is no data file of these books: nothing goes, and the message
  // names it, so that the user can look at it first.
  TestMachine outside;  // a link's target outside the data directory
  outside.WriteFile("ZIEL.DAT", "draußen");
  struct Case {
    const char* link;
    std::string target;
  };
  // A link to a file outside, one to a file beside it and one to a folder. The relative target is
  // looked up from the link's own folder, the data directory.
  const Case cases[] = {
      {"LINK.DAT", outside.data.PathOf("ZIEL.DAT").string()},
      {"NOTIZ.DAT", "notes.txt"},
      {"ORDNER.DAT", outside.Dir().string()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    TestMachine t;
    FillDataDirectory(t);
    ASSERT_EQ(::symlink(c.target.c_str(), t.data.PathOf(c.link).c_str()), 0);
    const auto before = t.Snapshot();
    // The right password and both confirmed values are needed, since the link is refused only when
    // the files are about to be written.
    t.console.Type("KOBALT");
    TypeLine(t, "250");
    t.console.Press("j");
    TypeLine(t, "92");
    t.console.Press("j");
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunNewStart(t); }));  // the refusal waits for its key
    EXPECT_NE(t.console.Line(11, 12, 56).find(c.link), std::string::npos) << t.console.Line(11);
    EXPECT_EQ(t.console.Line(12, 12, 36), "Die Eingabe wurde nicht gespeichert.");
    EXPECT_EQ(t.Snapshot(), before);
    // Looked at by itself, since the link must survive as a link and not as a copy of its target.
    EXPECT_TRUE(std::filesystem::is_symlink(t.data.PathOf(c.link)));
  }
  EXPECT_EQ(outside.ReadFile("ZIEL.DAT"), "draußen");
}

TEST(NewStart, AnEmptyDataDirectoryGetsTheInitialFiles) {
  TestMachine t;
  t.console.Type("KOBALT");
  FinishNewStart(t, "1234567", "93");
  EXPECT_EQ(RunNewStart(t), Next::MainMenu);
  // 1234567 Pfennig comes out as " 12345.67", nine characters with the blank, which still fits the
  // ten places in VERW.DAT.
  EXPECT_EQ(t.Books(), InitialFiles(" 12345.67", "93"));
}

TEST(NewStart, TheScreensOfTheWriteStepAndTheValues) {
  TestMachine t;
  t.console.Type("KOBALT");
  // A checkpoint runs once the keys queued before it are used up, so its place among the keys
  // decides which screen it sees.
  t.console.Checkpoint([&] {
    ExpectText(t.console, 7, 27, "BITTE GEBEN SIE DEN KASSEN-");
    ExpectText(t.console, 8, 27, "ANGSBESTAND AN: >          <");
    ExpectText(t.console, 15, 27, Blanks(20));  // "Bitte warten Sie ..." went with the work area
    EXPECT_TRUE(t.Snapshot().empty());  // all files come with the confirmed year
  });
  TypeLine(t, "250");
  t.console.Checkpoint([&] {
    ExpectText(t.console, 10, 27, "Eingabe O.K.  (J)a  (N)ein");
    // The line starts in column 27, so column 42 is the J between the brackets.
    EXPECT_TRUE(t.console.At(10, 42).blink);
  });
  t.console.Press("j");
  t.console.Checkpoint([&] {
    ExpectText(t.console, 7, 27, "BITTE GEBEN SIE DAS");
    ExpectText(t.console, 8, 27, "BUCHUNGSJAHR AN: (JJ) >  <");
    // The balance field ended with its "<" in column 54, while the year field ends in column 52;
    // without clearing, the old end would still show here.
    ExpectText(t.console, 8, 53, Blanks(2));  // the balance field is gone
  });
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunNewStart(t); }));
  EXPECT_EQ(t.console.PendingKeys(), 0u);
}

TEST(NewStart, TheFixedTextsReadBackAsAnEmptyYear) {
  // "0" without a leading blank, as the fixed texts stand, is what the bookings and the closing read.
  TestMachine t;
  t.console.Type("KOBALT");
  FinishNewStart(t, "250", "92");
  EXPECT_EQ(RunNewStart(t), Next::MainMenu);
  const AdminRecord admin = BooksView(t.data).Admin().Value();
  EXPECT_EQ(admin.lastBookingNumber, 0);  // the first booking gets number 1
  EXPECT_EQ(admin.cashBalance, Money::Pfennig(250));
  // The field is three wide, so the blank comes back with it; YearDigits leaves it off.
  EXPECT_EQ(admin.bookingYear, "92 ");
  EXPECT_EQ(admin.YearDigits(), "92");
  for (int month = 1; month <= 12; ++month) {
    const MonthStatusRecord status = BooksView(t.data).MonthStatus(month).Value();
    EXPECT_FALSE(status.IsClosed()) << month;
    EXPECT_EQ(status.reserved, Blanks(10)) << month;
    EXPECT_EQ(status.movement, Money()) << month;
  }
}

TEST(NewStart, AOneCharacterYearAsksForBothValuesAgain) {
  TestMachine t;
  t.console.Type("KOBALT");
  TypeLine(t, "250");
  t.console.Press("j");
  // One beep and back to the balance: the confirmed 250 is dropped too. "9." passes below because
  // it has its two characters, and it is stored as it stands.
  TypeLine(t, "9");
  t.console.Checkpoint([&] {
    EXPECT_EQ(t.console.Beeps(), 1);
    ExpectText(t.console, 8, 27, "ANGSBESTAND AN: >          <");
  });
  FinishNewStart(t, "100", "9.");  // "9." is two characters long
  EXPECT_EQ(RunNewStart(t), Next::MainMenu);
  EXPECT_EQ(t.Books(), InitialFiles(" 1", "9."));
}

TEST(NewStart, DecliningEitherValueAsksForBothAgain) {
  TestMachine t;
  t.console.Type("KOBALT");
  // Three rounds: 500 is declined at once, 700 is confirmed but goes with the declined year 91,
  // and the third pair is stored. "N" counts like "n".
  TypeLine(t, "500");
  t.console.Press("n");
  TypeLine(t, "700");
  t.console.Press("j");
  TypeLine(t, "91");
  t.console.Press("N");
  FinishNewStart(t, "250", "92");
  EXPECT_EQ(RunNewStart(t), Next::MainMenu);
  EXPECT_EQ(t.Books(), InitialFiles(" 2.5", "92"));
}

TEST(NewStart, ABalanceTooLongForItsTenPlacesIsRefusedAndAskedAgain) {
  TestMachine t;
  t.console.Type("KOBALT");
  TypeLine(t, "100000000");  // 1,000,000.00 DM: one Pfennig beyond the ten places
  t.console.Checkpoint([&] {
    EXPECT_EQ(t.console.Beeps(), 1);
    ExpectText(t.console, 10, 27, "Kassenstand über 999,999.99 DM.");
    ExpectText(t.console, 11, 27, "Bitte Taste drücken ...");
  });
  // Takes the notice away; what is typed next belongs to the balance again.
  t.console.Press("x");
  FinishNewStart(t, "250", "92");
  EXPECT_EQ(RunNewStart(t), Next::MainMenu);
  EXPECT_EQ(t.Books(), InitialFiles(" 2.5", "92"));

  // The largest balance the ten places hold is stored whole.
  TestMachine w;
  w.console.Type("KOBALT");
  // 99999999 Pfennig is " 999999.99", exactly ten characters with its blank.
  FinishNewStart(w, "99999999", "92");
  EXPECT_EQ(RunNewStart(w), Next::MainMenu);
  EXPECT_EQ(w.console.Beeps(), 0);
  const std::string verw = w.ReadFile("VERW.DAT");
  ASSERT_EQ(verw.size(), 19u);
  EXPECT_EQ(verw.substr(6, 10), " 999999.99");
  EXPECT_EQ(w.ReadFile("BESTAND.DAT"), " 999999.99      ");
}

TEST(NewStart, RunsOnIntoTheCompanyDataAndTheVatRates) {
  TestMachine t;
  t.console.Type("KOBALT");
  TypeLine(t, "250");
  t.console.Press("j");
  TypeLine(t, "92");
  // Confirms the year and leaves the company data without an answer, so the run stops on that
  // screen.
  t.console.Press("j");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunNewStart(t); }));
  EXPECT_EQ(t.console.Line(7, 7, 15), "- FIRMENDATEN -");
  EXPECT_EQ(t.console.Line(7, 38, 30), "NAME1   : " + Blanks(20));

}

TEST(NewStart, TheVatListAfterANewStart) {
  TestMachine t;
  t.console.Type("KOBALT");
  TypeLine(t, "250");
  t.console.Press("j");
  TypeLine(t, "92");
  t.console.Press({"j", "n"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunNewStart(t); }));
  // The first three are the rates of the fresh MWST.DAT in their order; the other six lines show a
  // rate of zero.
  const char* rates[] = {" 0.0", "15.0", " 7.0", " 0.0", " 0.0", " 0.0", " 0.0", " 0.0", " 0.0"};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(t.console.Line(7 + i, 56, 4), rates[i]) << i;
  EXPECT_EQ(t.console.Line(17, 6, 20), Blanks(20));  // the company screen is gone
}

TEST(NewStart, AChangedPasswordFromTheSettingWorksAndTheDefaultNoLonger) {
  const std::string hash = HashNewStartPassword("GEHEIM");
  ASSERT_FALSE(hash.empty());
  {
    TestMachine t;
    FillDataDirectory(t);
    t.settings.Set(kNewStartPasswordSetting, hash);
    const auto before = t.Snapshot();
    t.console.Type("KOBALT");
    t.console.Press("x");
    EXPECT_EQ(RunNewStart(t), Next::MainMenu);
    EXPECT_EQ(t.Snapshot(), before);
  }
  {
    TestMachine t;
    t.settings.Set(kNewStartPasswordSetting, hash);
    t.console.Type("GEHEIM");
    FinishNewStart(t, "250", "92");
    EXPECT_EQ(RunNewStart(t), Next::MainMenu);
    EXPECT_EQ(t.Books(), InitialFiles(" 2.5", "92"));
  }
}

TEST(NewStart, ADamagedPasswordSettingIsNamedAndHowToSetItAgain) {
  const std::string hash = HashNewStartPassword("GEHEIM");
  // Keeps the cuts below in range: size() - 5 and substr(3) need a text that long.
  ASSERT_GT(hash.size(), 20u);
  std::string badCharacter = hash;
  badCharacter.back() = '!';
  struct Case {
    const char* name;
    std::string stored;
  };
  // Each case breaks the setting in another way: "$q$", for instance, replaces the three
  // characters that name the method and keeps the rest.
  const Case cases[] = {
      {"no hash at all", "kein gültiger Hash"},
      {"cut short", hash.substr(0, hash.size() - 5)},
      {"one character more", hash + "A"},
      {"a character no hash has", badCharacter},
      {"an unknown method", "$q$" + hash.substr(3)},
  };
  for (const auto& c : cases) {
    TestMachine t;
    FillDataDirectory(t);
    t.settings.Set(kNewStartPasswordSetting, c.stored);
    const auto before = t.Snapshot();
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunNewStart(t); })) << c.name;
    EXPECT_EQ(t.console.Line(18, 18, 48), "Neustart-Passwort in talkas.conf ist beschädigt.") << c.name;
    EXPECT_EQ(t.console.Line(19, 18, 42), "Neu setzen mit: talkas --neustart-passwort") << c.name;
    EXPECT_EQ(t.console.Line(20, 18, 17), "Weiter mit Taste.") << c.name;
    EXPECT_EQ(t.console.Line(17, 16, 1), "┌") << c.name;
    EXPECT_EQ(t.console.Line(21, 67, 1), "┘") << c.name;
    EXPECT_EQ(t.console.At(18, 18).fg, 7) << c.name;
    EXPECT_EQ(t.console.At(18, 18).bg, 0) << c.name;
    EXPECT_EQ(t.console.Line(13, 37, 11), Blanks(11)) << c.name;  // no password is asked for
    EXPECT_EQ(t.console.Beeps(), 1) << c.name;
    EXPECT_EQ(t.Snapshot(), before) << c.name;

    // The one key goes back to the main menu, the work area cleared.
    TestMachine u;
    u.settings.Set(kNewStartPasswordSetting, c.stored);
    u.console.Press("x");
    EXPECT_EQ(RunNewStart(u), Next::MainMenu) << c.name;
    EXPECT_EQ(u.console.At(18, 18).bg, 1) << c.name;
    EXPECT_EQ(u.console.PendingKeys(), 0u) << c.name;
  }

  // A whole hash and an empty setting still ask for the password.
  for (const std::string& stored : {hash, std::string()}) {
    TestMachine t;
    t.settings.Set(kNewStartPasswordSetting, stored);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunNewStart(t); }));
    EXPECT_EQ(t.console.Line(13, 37, 11), "- - - - - -");
    EXPECT_EQ(t.console.Beeps(), 0);
  }
}

TEST(NewStart, ProgramEndedWhileTheValuesAreTypedLeavesTheOldBooks) {
  // Nothing goes before the opening balance and the year are both confirmed.
  const std::vector<std::vector<std::string>> typedSoFar = {
      {},                                          // the password only
      {"2", "5", "0", keys::Return},              // the balance, not yet confirmed
      {"2", "5", "0", keys::Return, "j", "9"},    // into the year
      {"2", "5", "0", keys::Return, "j", "9", "2", keys::Return},  // the year, not yet confirmed
  };
  for (const auto& keysTyped : typedSoFar) {
    SCOPED_TRACE(keysTyped.size());
    TestMachine t;
    FillDataDirectory(t);
    // By itself a link refuses the new start once the files are to be written; here it has to come
    // through untouched like the other files.
    ASSERT_EQ(::symlink("notes.txt", t.data.PathOf("NOTIZ.DAT").c_str()), 0);
    const auto before = t.Snapshot();
    t.console.Type("KOBALT");
    for (const auto& key : keysTyped) t.console.Press(key);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { RunNewStart(t); }));
    EXPECT_EQ(t.Snapshot(), before);
    EXPECT_TRUE(std::filesystem::is_symlink(t.data.PathOf("NOTIZ.DAT")));
  }
}

TEST(NewStart, AFolderInPlaceOfAFreshFileRefusesTheNewStartBeforeAnythingGoes) {
  TestMachine t;
  FillDataDirectory(t);
  // The old file has to go first: create_directory makes no folder where a file of that name
  // stands. Unlike X.DAT, this folder sits where a fresh file belongs.
  std::filesystem::remove(t.data.PathOf("TEXTE.DAT"));
  std::filesystem::create_directory(t.data.PathOf("TEXTE.DAT"));  // cannot be read, nor written
  const auto before = t.Snapshot();
  t.console.Type("KOBALT");
  TypeLine(t, "250");
  t.console.Press("j");
  TypeLine(t, "92");
  t.console.Press("j");
  // The notice stays up as no key is left for it; the second machine below gets that key and has
  // to return to the main menu.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunNewStart(t); }));
  EXPECT_EQ(t.console.Line(10, 12, 32), "FEHLER BEIM SCHREIBEN DER DATEN!");
  EXPECT_EQ(t.console.Line(11, 12, 34), "Keine gewöhnliche Datei: TEXTE.DAT");
  EXPECT_EQ(t.console.Line(12, 12, 36), "Die Eingabe wurde nicht gespeichert.");
  EXPECT_EQ(t.Snapshot(), before);

  TestMachine u;
  FillDataDirectory(u);
  std::filesystem::remove(u.data.PathOf("TEXTE.DAT"));
  std::filesystem::create_directory(u.data.PathOf("TEXTE.DAT"));
  const auto untouched = u.Snapshot();
  u.console.Type("KOBALT");
  TypeLine(u, "250");
  u.console.Press("j");
  TypeLine(u, "92");
  u.console.Press({"j", "x"});  // the notice's key
  EXPECT_EQ(RunNewStart(u), Next::MainMenu);
  EXPECT_EQ(u.console.PendingKeys(), 0u);
  EXPECT_EQ(u.Snapshot(), untouched);
}

// Sets the immutable attribute of a file while it lives: even root cannot remove the file then, though
// it can still read it. Not every file system has the attribute.
class Immutable {
 public:
  // set_ is filled in the body because Set reads path_, which must be in place by then. Where the
  // attribute cannot be set the file stays as it was, and IsSet tells the test.
  explicit Immutable(std::filesystem::path path) : path_(std::move(path)) { set_ = Set(true); }
  ~Immutable() {
    // Only undoes what the constructor did. The object has to be declared after the machine that
    // owns the file: it is then destroyed first, and the file can be removed again by the time the
    // machine goes.
    if (set_) Set(false);
  }
  // A copy would clear the attribute while the first object still relies on it.
  Immutable(const Immutable&) = delete;
  Immutable& operator=(const Immutable&) = delete;
  bool IsSet() const { return set_; }

 private:
  bool Set(bool on) const {
    // Reading is enough for both requests, and needed for the way back: a file with the attribute
    // set cannot be opened for writing.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      // Starts from the flags just read, so the file's other attributes stay as they are.
      flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
      // Linux allows this change only to a process with the capability CAP_LINUX_IMMUTABLE;
      // without it the call fails and Set returns false.
      done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }
  std::filesystem::path path_;
  bool set_ = false;
};

TEST(NewStart, AFileThatCannotBeRemovedLeavesTheOldBooksWhole) {
  // VERW.DAT reads but cannot be removed. By the time its turn comes, the other old files are gone and
  // the text and VAT files written afresh: all of that is put back.
  TestMachine t;
  FillDataDirectory(t);
  // Only after the files are there, since the attribute would also keep VERW.DAT from being
  // written.
  Immutable fixed(t.data.PathOf("VERW.DAT"));
  if (!fixed.IsSet()) GTEST_SKIP() << "no immutable attribute on this file system, or no right to set it";
  const auto before = t.Snapshot();

  t.console.Type("KOBALT");
  TypeLine(t, "250");
  t.console.Press("j");
  TypeLine(t, "92");
  t.console.Press("j");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { RunNewStart(t); }));
  EXPECT_EQ(t.console.Line(10, 12, 32), "FEHLER BEIM SCHREIBEN DER DATEN!");
  EXPECT_EQ(t.console.Line(11, 12, 31), "Kann nicht entfernen: VERW.DAT:");
  EXPECT_EQ(t.console.Line(12, 12, 36), "Die Eingabe wurde nicht gespeichert.");
  EXPECT_EQ(t.Snapshot(), before);
}

TEST(NewStartPassword, TheSettingHoldsOnlyASaltedHash) {
  const std::string a = HashNewStartPassword("GEHEIM");
  const std::string b = HashNewStartPassword("GEHEIM");
  EXPECT_EQ(a.rfind("$y$", 0), 0u);
  EXPECT_EQ(a.find("GEHEIM"), std::string::npos);
  EXPECT_NE(a, b);  // each hash has its own salt

  Settings s;
  EXPECT_TRUE(IsNewStartPassword(s, "KOBALT"));  // the default without the setting
  EXPECT_FALSE(IsNewStartPassword(s, "KOBALt"));
  EXPECT_FALSE(IsNewStartPassword(s, "KOBALTX"));
  s.Set(kNewStartPasswordSetting, a);
  EXPECT_TRUE(IsNewStartPassword(s, "GEHEIM"));
  EXPECT_FALSE(IsNewStartPassword(s, "KOBALT"));
  // Eight bytes with a zero after the sixth: a comparison that stops at the zero byte would take
  // this for the right password.
  EXPECT_FALSE(IsNewStartPassword(s, std::string("GEHEIM\0H", 8)));
  s.Set(kNewStartPasswordSetting, "kein gültiger Hash");
  EXPECT_FALSE(IsNewStartPassword(s, "KOBALT"));  // a damaged setting opens nothing

  // A password with umlauts is kept as the CP437 bytes the keys of the new start bring.
  const std::string umlauts = Cp("ÄÖÜäöü");
  // Twelve bytes in UTF-8, six in CP437, one for each key.
  ASSERT_EQ(umlauts.size(), 6u);
  s.Set(kNewStartPasswordSetting, HashNewStartPassword(umlauts));
  EXPECT_TRUE(IsNewStartPassword(s, umlauts));
}

TEST(NewStartPassword, ANewPasswordMustBeTypedTwiceAlikeWithSixCharacters) {
  struct Case {
    std::string first, second;
    bool accepted;
  };
  // The six are counted in CP437 bytes, so six umlauts pass. A blank is allowed, a tab is not, and
  // two equal entries of four or seven characters still fail.
  const Case cases[] = {
      {"GEHEIM", "GEHEIM", true},   {Cp("ÄÖÜäöß"), Cp("ÄÖÜäöß"), true}, {"geh im", "geh im", true},
      {"GEHEIM", "GEHEIX", false},  {"KURZ", "KURZ", false},             {"ZULANGE", "ZULANGE", false},
      {"", "", false},              {"GEH\tIM", "GEH\tIM", false},
  };
  for (const auto& c : cases) EXPECT_EQ(!RefuseNewPassword(c.first, c.second), c.accepted) << c.first;
}

TEST(DataFileRemoval, WhichNamesAreDataFiles) {
  // The ending counts in any mix of case, but something must stand before it: ".DAT" alone is no
  // data file.
  const std::pair<const char*, bool> cases[] = {
      {"KONTO.DAT", true}, {"konto.dat", true}, {"Buchjan.Dat", true}, {"X.dAt", true},
      {".DAT", false},     {"DAT", false},      {"KONTO.DATA", false}, {"KONTO.DAT.bak", false},
      {"KONTODAT", false}, {"talkas.conf", false},
  };
  for (const auto& [name, isData] : cases) EXPECT_EQ(IsDataFileName(name), isData) << name;
}

}  // namespace
}  // namespace talkas::test
