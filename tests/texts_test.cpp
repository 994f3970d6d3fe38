/*
 * Plays scripted keys into the dialogs for adding and changing booking texts, then checks the
 * screen and the exact bytes of TEXTE.DAT. Keys are queued on the console of a TestMachine before
 * a dialog is called. A dialog that finishes is judged by the Next value it returns; one still
 * waiting for input runs inside RunUntilKeysRunOut, so that the screen can be read at that point.
 * The file is a row of 20-byte records: the header first, then the placeholder as text 1, so text
 * n stands in record n + 1 at offset 20 * n.
 */
#include <gtest/gtest.h>

#include "main/admin/admin_menu.h"
#include "main/admin/texts_menu.h"
#include "main/main_program.h"
#include "screen/kit.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

std::string Blanks(std::size_t n) { return std::string(n, ' '); }
// A 20-byte record of TEXTE.DAT from UTF-8.
std::string Rec(std::string_view utf8) {
  // Converted before padding, because an umlaut takes two bytes in UTF-8 and one in the file:
  // "BÜROBEDARF" is 11 bytes before and 10 after. Padding first would leave the record a byte
  // short. The resize also cuts anything beyond 20 bytes.
  std::string r = Cp(utf8);
  r.resize(20, ' ');
  return r;
}

// TEXTE.DAT as the new start leaves it: header "2", the placeholder.
const std::string kFresh = "2" + Blanks(19) + "----------" + Blanks(10);

// Placeholder and four texts: text numbers 1 to 5 in records 2 to 6, header " 6".
std::string FiveTexts() {
  // The header names the last record in use, counting its own. The next new text is therefore
  // number 6 in record 7, and substr(20) of this string is everything but the header.
  return Rec(" 6") + Rec("----------") + Rec("MIETE") + Rec("PORTO") + Rec("BÜROBEDARF") + Rec("TELEFON");
}

enum MenuItem { kAdd = 1, kChange = 2, kBack = 3 };
TEST(TextsMenu, AdminMenuLeadsToTheTextsSubmenuWhichLeadsBackToTheMainMenu) {
  TestMachine t;
  // No key is queued yet, so the menu draws itself and stops at its first wait.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { AdminMenu(t); }));
  const char* items[] = {" BUCHUNGSTEXTE      ", " MEHRWERTSTEUER     ", " NEUSTART           ",
                         " FIRMA ÄNDERN       ", " DATENEXPORT        ", " ZURÜCK ZUM MENUE   "};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t.console.Line(7 + i, 4, 20), items[i]);
  // Return without a cursor key takes the first entry, BUCHUNGSTEXTE.
  t.console.Press(keys::Return);
  EXPECT_EQ(AdminMenu(t), Next::TextsMenu);
  EXPECT_EQ(t.console.At(7, 10).bg, 1);  // the menu column was cleared

  EXPECT_TRUE(RunUntilKeysRunOut([&] { TextsMenu(t); }));
  EXPECT_EQ(t.console.Line(7, 7, 17), "- BUCHUNGSTEXTE -");
  EXPECT_EQ(t.console.At(7, 7).fg, 3);
  // 38 dashes and two corners make a frame 40 columns wide, from column 32 to 71, which is where
  // the lower right corner is looked for.
  EXPECT_EQ(t.console.Line(6, 32, 40), "┌" + [] { std::string s; for (int i = 0; i < 38; ++i) s += "─"; return s; }() + "┐");
  EXPECT_EQ(t.console.Line(14, 71, 1), "┘");
  EXPECT_EQ(t.console.Line(11, 6, 20), "   ANLEGEN          ");
  EXPECT_EQ(t.console.Line(12, 6, 20), "   ÄNDERN           ");
  EXPECT_EQ(t.console.Line(13, 6, 20), "   ZURÜCK           ");

  // A second machine without any TEXTE.DAT: going back must not create the file.
  TestMachine u;
  ChooseMenuItem(u, kBack);
  EXPECT_EQ(TextsMenu(u), Next::MainMenu);
  EXPECT_EQ(u.console.At(11, 6).bg, 1);  // the work area is cleared
  EXPECT_FALSE(u.Exists("TEXTE.DAT"));
}

TEST(AddText, FreshFileGetsTextNumberTwoInRecordThree) {
  TestMachine t;
  t.WriteFile("TEXTE.DAT", kFresh);
  ChooseMenuItem(t, kAdd);
  // TextsMenu only returns which step comes next and Dispatch carries it out, so the keys run out
  // inside the input of the new text.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { Dispatch(t, TextsMenu(t)); }));
  EXPECT_EQ(t.console.Line(7, 34, 26), "Bitte Text Nr. 2 eingeben:");
  EXPECT_EQ(t.console.Line(8, 34, 29), ">                    <       ");
  EXPECT_EQ(t.console.At(8, 34).bg, 7);
  EXPECT_EQ(t.console.At(8, 34).fg, 4);

  // The first run was broken off at the input field. AddText is called afresh here and takes these
  // keys at its own prompt.
  t.console.Type("miete für büro");
  t.console.Press({keys::Return, "j"});
  EXPECT_EQ(AddText(t), Next::TextsMenu);
  // Header 2 gives text 2 in record 3, and the header moves on to 3. It is rewritten with a
  // leading blank, unlike the "2" of the fresh file.
  EXPECT_EQ(t.ReadFile("TEXTE.DAT"), " 3" + Blanks(18) + "----------" + Blanks(10) + Rec("MIETE FÜR BÜRO"));
}

TEST(AddText, StoredInCapitalsFilledToTwentyOrCut) {
  struct Case {
    const char* typed;
    std::string stored;
  };
  const Case cases[] = {
      {"miete für büro", Cp("MIETE FÜR BÜRO") + Blanks(6)},
      {"", Blanks(20)},                                   // an empty text is a text too
      {"straße öl", Cp("STRAßE ÖL") + Blanks(11)},         // ß stays
      {"abcdefghijklmnopqrst", "ABCDEFGHIJKLMNOPQRST"},  // exactly 20
      {"abcdefghijklmnopqrstu", "ABCDEFGHIJKLMNOPQRSU"}, // a 21st key replaces the last place
      {"  porto 1,50", "  PORTO 1,50" + Blanks(8)},      // leading blanks stay
  };
  for (const auto& c : cases) {
    // A new machine for each case, since a stored text would raise the number of the next one.
    TestMachine t;
    t.WriteFile("TEXTE.DAT", FiveTexts());
    t.console.Type(c.typed);
    t.console.Press({keys::Return, "j"});
    EXPECT_EQ(AddText(t), Next::TextsMenu) << c.typed;
    // The new record follows the six existing ones at offset 120. Comparing the whole file also
    // shows that the older texts stayed as they were.
    EXPECT_EQ(t.ReadFile("TEXTE.DAT"), Rec(" 7") + FiveTexts().substr(20) + c.stored) << c.typed;
  }
}

TEST(AddText, DecliningAsksAgainForTheSameNumberAndWritesNothing) {
  TestMachine t;
  t.WriteFile("TEXTE.DAT", FiveTexts());
  // Taken before any key is played, so that an equal snapshot later proves that declining left the
  // files alone.
  const auto before = t.Snapshot();
  t.console.Type("falsch");
  // A capital N declines just as the small n does in the test of changing a text.
  t.console.Press({keys::Return, "N"});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { AddText(t); }));
  EXPECT_EQ(t.Snapshot(), before);
  EXPECT_EQ(t.console.Line(7, 34, 26), "Bitte Text Nr. 6 eingeben:");
  EXPECT_EQ(t.console.Line(8, 34, 29), ">                    <       ");  // drawn empty again

  t.console.Type("richtig");
  t.console.Press({keys::Return, keys::Return});  // Return is yes as well
  EXPECT_EQ(AddText(t), Next::TextsMenu);
  EXPECT_EQ(t.ReadFile("TEXTE.DAT"), Rec(" 7") + FiveTexts().substr(20) + Rec("RICHTIG"));
}

TEST(AddText, MissingFileKeepsTheHeaderAndThePlaceholderRecordApart) {
  TestMachine t;
  t.console.Type("porto");
  t.console.Press({keys::Return, "j"});
  EXPECT_EQ(AddText(t), Next::TextsMenu);
  EXPECT_EQ(t.console.Line(7, 34, 26), "Bitte Text Nr. 2 eingeben:");
  // The text goes to record 3 at offset 40 and the header fills the first 20 bytes, so record 2 is
  // a gap of 20 zero bytes, not a row of dashes.
  EXPECT_EQ(t.ReadFile("TEXTE.DAT"), Rec(" 3") + std::string(20, '\0') + Rec("PORTO"));
}

TEST(AddText, AHeaderTooLargeToCountOnAppendsAfterTheLastRecordOfTheFile) {
  // Placeholder, MIETE, PORTO under a header no record number can reach: the new text is text 4 in
  // record 5, and none of the texts there is overwritten.
  for (const char* header : {" 1E+30", " 3.402823E+38", " 1.677722E+07"}) {
    TestMachine t;
    const std::string texts = Rec("----------") + Rec("MIETE") + Rec("PORTO");
    t.WriteFile("TEXTE.DAT", Rec(header) + texts);
    t.console.Type("neu");
    t.console.Press({keys::Return, "j"});
    EXPECT_EQ(AddText(t), Next::TextsMenu) << header;
    // The number comes from the file's length: 80 bytes are four records, so the next is record 5,
    // text 4.
    EXPECT_EQ(t.console.Line(7, 34, 26), "Bitte Text Nr. 4 eingeben:") << header;
    EXPECT_EQ(t.ReadFile("TEXTE.DAT"), Rec(" 5") + texts + Rec("NEU")) << header;

    TestMachine u;  // browsing for a change goes through the texts the file holds
    u.WriteFile("TEXTE.DAT", Rec(header) + texts);
    // The first Down moves from text 2 to text 3, the last one; the second finds no further record
    // and causes the single beep.
    u.console.Press({keys::Down, keys::Down});
    EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeText(u); })) << header;
    EXPECT_EQ(u.console.Line(9, 35, 16), "Text Nr. 3 PORTO") << header;
    EXPECT_EQ(u.console.Beeps(), 1) << header;
  }
}

TEST(AddText, ANewTextGoesAfterTheLastRecordOfTheFileWhateverTheHeaderSays) {
  // Placeholder, MIETE, PORTO in records 2 to 4: under any header the new text is text 4 in record 5,
  // and the header then names it. A header below the file must not put it over a stored text, one far
  // beyond must not make the file grow by empty texts.
  const std::string texts = Rec("----------") + Rec("MIETE") + Rec("PORTO");
  // Only " 4" fits this file. The others are too low, negative, not a number, fractional or far
  // too high, and must all lead to the same result.
  for (const char* header : {" 4", " 3", " 2", " 1", " 0", "-5", "XY", "", " 2.5", " 40", " 1E+07"}) {
    TestMachine t;
    t.WriteFile("TEXTE.DAT", Rec(header) + texts);
    t.console.Type("neu");
    t.console.Press({keys::Return, "j"});
    EXPECT_EQ(AddText(t), Next::TextsMenu) << header;
    EXPECT_EQ(t.console.Line(7, 34, 26), "Bitte Text Nr. 4 eingeben:") << header;
    EXPECT_EQ(t.ReadFile("TEXTE.DAT"), Rec(" 5") + texts + Rec("NEU")) << header;
  }
  // A file of the header alone: the new text still leaves the placeholder's record free.
  for (const char* header : {" 1", " 2", " 9", "-1"}) {
    TestMachine t;
    // These 20 bytes are one record, so plain appending would use record 2. That place belongs to
    // the placeholder, and the text goes to record 3 instead.
    t.WriteFile("TEXTE.DAT", Rec(header));
    t.console.Type("neu");
    t.console.Press({keys::Return, "j"});
    EXPECT_EQ(AddText(t), Next::TextsMenu) << header;
    EXPECT_EQ(t.ReadFile("TEXTE.DAT"), Rec(" 3") + std::string(20, '\0') + Rec("NEU")) << header;
  }
}

TEST(ChangeText, ChangingTextThreeOfFiveLeavesTheOthersAndTheHeader) {
  TestMachine t;
  t.WriteFile("TEXTE.DAT", FiveTexts());
  ChooseMenuItem(t, kChange);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { Dispatch(t, TextsMenu(t)); }));
  EXPECT_EQ(t.console.Line(7, 34, 33), "Bitte mit Pfeiltasten ↑ ↓ suchen!");
  EXPECT_EQ(t.console.Line(13, 34, 28), "Suchen mit 'return' beenden.");
  // The 16 characters of the line and 19 blanks fill the 35 columns that are checked.
  EXPECT_EQ(t.console.Line(9, 35, 35), "Text Nr. 2 MIETE" + Blanks(19));  // the placeholder is skipped

  // A new call begins browsing at text 2 again, so one Down is needed to reach text 3, here and in
  // the third call below.
  t.console.Press({keys::Down, keys::Return});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeText(t); }));
  EXPECT_EQ(t.console.Line(7, 34, 26), "Bitte Text Nr. 3 eingeben:");
  EXPECT_EQ(t.console.Line(9, 34, 36), Blanks(36));  // the hints are gone
  EXPECT_EQ(t.console.Line(13, 34, 36), Blanks(36));

  t.console.Press({keys::Down, keys::Return});
  t.console.Type("briefmarken");
  // After declining, the next text is typed straight away: the dialog returns to the input, not to
  // the search.
  t.console.Press({keys::Return, "n"});  // declined: the same text is asked again
  t.console.Type("porto und päckchen");
  t.console.Press({keys::Return, "j"});
  EXPECT_EQ(ChangeText(t), Next::TextsMenu);
  EXPECT_EQ(t.ReadFile("TEXTE.DAT"),
            Rec(" 6") + Rec("----------") + Rec("MIETE") + Rec("PORTO UND PÄCKCHEN") + Rec("BÜROBEDARF") +
                Rec("TELEFON"));
}

TEST(ChangeText, TheEndsOfTheListBeepAndStay) {
  TestMachine t;
  t.WriteFile("TEXTE.DAT", FiveTexts());
  // The "@" neither moves nor beeps. Three Downs lead from text 2 to text 5 and the fourth meets
  // the end of the list.
  t.console.Press({keys::Up, "@", keys::Down, keys::Down, keys::Down, keys::Down});
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeText(t); }));
  EXPECT_EQ(t.console.Beeps(), 2);  // the Up at text 2 and the Down past text 5
  EXPECT_EQ(t.console.Line(9, 35, 35), "Text Nr. 5 TELEFON" + Blanks(17));

  TestMachine u;  // the list starts again at text 2: text 4 is emptied
  u.WriteFile("TEXTE.DAT", FiveTexts());
  // The first Return ends the search at text 4, the second enters an empty text and "j" confirms
  // it.
  u.console.Press({keys::Down, keys::Down, keys::Return, keys::Return, "j"});
  EXPECT_EQ(ChangeText(u), Next::TextsMenu);
  // Offset 40 skips the header and the placeholder. The emptied text keeps its record as 20
  // blanks, so TELEFON is still text 5.
  EXPECT_EQ(u.ReadFile("TEXTE.DAT").substr(40), Rec("MIETE") + Rec("PORTO") + Blanks(20) + Rec("TELEFON"));
}

TEST(ChangeText, AShorterNumberLeavesNothingOfTheLongerOneBehind) {
  TestMachine t;
  std::string file = Rec(" 11") + Rec("----------");
  // Texts 2 to 10 fill records 3 to 11, which agrees with the header.
  for (int k = 2; k <= 10; ++k) file += Rec(k == 10 ? "ZEHN" : "X");
  t.WriteFile("TEXTE.DAT", file);
  // Eight Downs reach text 10 and the Up goes back to text 9.
  t.console.Press(keys::Down, 8);
  t.console.Press(keys::Up);
  EXPECT_TRUE(RunUntilKeysRunOut([&] { ChangeText(t); }));
  // "Text Nr. 10 ZEHN" is four characters longer than "Text Nr. 9 X", so a line drawn without
  // blanks behind it would keep the old ending.
  EXPECT_EQ(t.console.Line(9, 35, 35), "Text Nr. 9 X" + Blanks(23));
}

TEST(ChangeText, OnlyThePlaceholderSaysThereIsNothingToChange) {
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"fresh file", kFresh},
      {"missing file", ""},
      {"header claims more than the file holds", Rec(" 5") + Rec("----------")},
  };
  for (const auto& c : cases) {
    TestMachine t;
    // An empty entry writes no file at all, and the snapshot then also shows that the dialog did
    // not create one.
    if (!c.file.empty()) t.WriteFile("TEXTE.DAT", c.file);
    const auto before = t.Snapshot();
    t.console.Press("x");
    EXPECT_EQ(ChangeText(t), Next::TextsMenu) << c.name;
    EXPECT_EQ(t.console.Line(9, 35, 31), "Kein Text zum Ändern vorhanden.") << c.name;
    EXPECT_EQ(t.console.Line(13, 34, 23), "Bitte Taste drücken ...") << c.name;
    // The "x" was used up by the message, so the dialog waited for a key before it returned.
    EXPECT_EQ(t.console.PendingKeys(), 0u) << c.name;
    EXPECT_EQ(t.Snapshot(), before) << c.name;
  }
}

TEST(ChangeText, BrowsingStopsAtTheEndOfTheFileWhenTheHeaderClaimsMore) {
  TestMachine t;
  t.WriteFile("TEXTE.DAT", Rec(" 40") + Rec("----------") + Rec("MIETE") + Rec("PORTO"));
  // The second Down beeps at text 3, the last in the file, although the header claims far more;
  // Return then takes that text.
  t.console.Press({keys::Down, keys::Down, keys::Return});
  t.console.Type("neu");
  t.console.Press({keys::Return, "j"});
  EXPECT_EQ(ChangeText(t), Next::TextsMenu);
  EXPECT_EQ(t.console.Beeps(), 1);
  // Changing a text rewrites its own record only, so even a header that does not fit the file
  // stays at 40.
  EXPECT_EQ(t.ReadFile("TEXTE.DAT"), Rec(" 40") + Rec("----------") + Rec("MIETE") + Rec("NEU"));
}

TEST(TextsMenu, AnUnreadableFileIsShownBeforeAnythingIsAskedAndTheSubmenuFollows) {
  // Both dialogs have the same signature and must treat a read error alike, so one loop covers
  // them.
  for (const auto dialog : {&AddText, &ChangeText}) {
    TestMachine t;
    // A folder under the file's name exists but is not an ordinary file, which is enough to make
    // reading fail.
    std::filesystem::create_directory(t.data.PathOf("TEXTE.DAT"));
    const auto before = t.Snapshot();
    EXPECT_TRUE(RunUntilKeysRunOut([&] { dialog(t); }));
    EXPECT_EQ(t.console.Line(10, 12, 28), "FEHLER BEIM LESEN DER DATEN!");
    EXPECT_EQ(t.console.Line(11, 12, 34), "Keine gewöhnliche Datei: TEXTE.DAT");
    EXPECT_EQ(t.console.Line(12, 12, 28), "Es wurde nichts gespeichert.");
    EXPECT_EQ(t.console.Beeps(), 1);

    t.console.Press("x");  // the key ends the message, no input line follows
    EXPECT_EQ(dialog(t), Next::TextsMenu);
    EXPECT_EQ(t.console.PendingKeys(), 0u);
    EXPECT_EQ(t.Snapshot(), before);
    EXPECT_TRUE(std::filesystem::is_directory(t.data.PathOf("TEXTE.DAT")));
  }
}

TEST(TextsMenu, AddingTextsOverAndOverDoesNotNest) {
  // Main menu, VERWALTUNG, BUCHUNGSTEXTE, ANLEGEN with a text, then ZURÜCK: round after round.
  auto rounds = [](TestMachine& t, int count) {
    t.console.Press({keys::Return, keys::Return});  // both start-up screens
    // In each round five Downs and Return open VERWALTUNG, the next two Returns take BUCHUNGSTEXTE
    // and ANLEGEN, then a text is entered and ZURÜCK leads to the main menu.
    for (int i = 0; i < count; ++i) {
      t.console.Press(keys::Down, 5);
      t.console.Press({keys::Return, keys::Return, keys::Return});
      t.console.Type("x");
      t.console.Press({keys::Return, "j"});
      ChooseMenuItem(t, kBack);
    }
    // Up from the first entry of the main menu goes round to the last, PROGRAMM BEENDEN.
    t.console.Press(keys::Up);
    t.console.Press(keys::Return);
    EXPECT_EQ(RunMainProgram(t), ProgramEnd::Exit);
    EXPECT_EQ(t.console.PendingKeys(), 0u);
  };
  TestMachine few;
  few.WriteFile("TEXTE.DAT", kFresh);
  rounds(few, 3);
  TestMachine many;
  many.WriteFile("TEXTE.DAT", kFresh);
  rounds(many, 300);
  // The 297 extra rounds may add 256 in all, less than one per round. A dialog that called the
  // next one instead of returning would deepen the stack each round and fail here.
  EXPECT_LE(many.console.DeepestWaitStack(), few.console.DeepestWaitStack() + 256);
  // Header, placeholder and 300 added texts make 302 records.
  EXPECT_EQ(many.ReadFile("TEXTE.DAT").size(), 302u * 20);
  EXPECT_EQ(many.ReadFile("TEXTE.DAT").substr(0, 20), Rec(" 302"));
}

}  // namespace
}  // namespace talkas::test
