// Fast movement in the browsing lists: PgUp/PgDn by ten, Home/End to the ends, and in the lists of
// names (accounts, booking texts) typing a name's first characters. One table of keys runs through
// every list, each with the same 25 entries in the same order.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "main/accounts/account_list.h"
#include "main/admin/texts_menu.h"
#include "main/bookings/booking_change.h"
#include "main/bookings/booking_entry.h"
#include "main/bookings/booking_view.h"
#include "support/booking_fixture.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

using namespace std::chrono_literals;

// The entries, in UTF-8. The first two are the comment list's own "NEUEINGABE" and placeholder; the
// other lists carry them as ordinary names, and no case below types a prefix that finds them.
const std::vector<std::string> kNames = {
    "NEUEINGABE", "----------", "BANKGEBÜHREN", "BÜROBEDARF", "KASSE",   "KFZ-KOSTEN",       "KONTOFÜHRUNG",
    "MIETE",      "ÖLHEIZUNG",  "PORTO",        "PORTOKASSE", "REISEKOSTEN", "STRAßENREINIGUNG", "TELEFON",
    "WARE 14",    "WARE 15",    "WARE 16",      "WARE 17",    "WARE 18", "WARE 19",          "WARE 20",
    "WARE 21",    "WARE 22",    "WARE 23",      "1000 BLATT PAPIER"};
// Entry 24, "1000 BLATT PAPIER". It is where End leads, and also the one name that begins with a
// digit, so the case that types "1" expects it too.
const int kLast = static_cast<int>(kNames.size()) - 1;

// Pseudo-keys of the scripts below: the time before the next key.
const std::string kOneSecond = std::string("\0pause 1000", 11);
// The length is given because the literal starts with a NUL, at which a plain conversion from
// const char* would stop and give an empty string. Here it is 10: the NUL and the nine characters
// of "pause 999".
const std::string kJustUnderASecond = std::string("\0pause 999", 10);

// Queues a whole script before the dialog runs. A leading NUL marks a step as one special key; a
// step without it is text, so "KO" becomes K and then O.
void Play(HeadlessConsole& console, const std::vector<std::string>& script) {
  for (const auto& step : script) {
    // The two pauses are compared first: they begin with a NUL as well and would otherwise be
    // pressed as keys by the third branch.
    if (step == kOneSecond)
      console.Pause(1000ms);
    else if (step == kJustUnderASecond)
      console.Pause(999ms);
    else if (!step.empty() && step[0] == '\0')
      console.Press(step);
    else
      console.Type(step);  // each character its own key
  }
}

// What a list must supply to run the shared table of cases. The index i counts as in kNames,
// whatever record number the entry has in its file; run and shows of one list have to agree on
// that.
struct List {
  const char* name;
  bool byName;  // typing finds names
  // Writes the data files with the entries, scripts the keys that lead into the list and runs the
  // dialog until the script runs out.
  std::function<void(TestMachine&, const std::vector<std::string>& keys)> run;
  // The screen bytes that show entry i.
  std::function<bool(const TestMachine&, int i)> shows;
};

std::string Shown(const TestMachine& t, int row, int column, int count) { return t.console.Text(row, column, count); }
// The name is converted before it is padded. In UTF-8 an umlaut takes two bytes, so padding first
// would leave "BÜROBEDARF" a column short of what the screen holds.
std::string Entry(int i) { return Field(Cp(kNames[static_cast<std::size_t>(i)]), 20); }

// Shared by both uses of the account list. It returns void because ASSERT_TRUE leaves the function
// with a plain return.
void RunAccountList(TestMachine& t, const std::vector<std::string>& keys, AccountListUse use) {
  BookingFixture f;
  for (const auto& name : kNames) f.accounts.push_back({Cp(name), "AUSGABE", " 0", " 0", " 1"});
  f.WriteTo(t);
  Play(t.console, keys);
  ASSERT_TRUE(RunUntilKeysRunOut([&] { SelectAccount(t, use); }));
}

// Each shows reads one fixed place on the screen, where the list puts its current entry. Comparing
// that place with a name therefore tells which entry the keys have reached.
const List kLists[] = {
    {"account list of a booking", true,
     [](TestMachine& t, const std::vector<std::string>& keys) { RunAccountList(t, keys, AccountListUse::Choose); },
     [](const TestMachine& t, int i) { return Shown(t, 12, 31, 20) == Entry(i); }},
    {"account list to look at", true,
     [](TestMachine& t, const std::vector<std::string>& keys) { RunAccountList(t, keys, AccountListUse::View); },
     [](const TestMachine& t, int i) { return Shown(t, 12, 31, 20) == Entry(i); }},
    {"comment list of a booking", true,
     [](TestMachine& t, const std::vector<std::string>& keys) {
       // "NEUEINGABE" first, then the texts from record 2 (the placeholder) on.
       BookingFixture f;
       // The first name is left out because the list itself puts "NEUEINGABE" in front. With the
       // 24 remaining names as texts, entry i on the screen is again kNames[i].
       f.texts.assign(kNames.begin() + 1, kNames.end());
       for (auto& text : f.texts) text = Cp(text);
       f.WriteTo(t);
       Play(t.console, keys);
       BookingValues values;
       ASSERT_TRUE(RunUntilKeysRunOut([&] { EnterComment(t, values); }));
     },
     [](const TestMachine& t, int i) { return Shown(t, 18, 5, 20) == Entry(i); }},
    {"texts to change", true,
     [](TestMachine& t, const std::vector<std::string>& keys) {
       // Text 2 (record 3) upwards; the placeholder is never offered.
       BookingFixture f;
       for (const auto& name : kNames) f.texts.push_back(Cp(name));
       f.WriteTo(t);
       Play(t.console, keys);
       ASSERT_TRUE(RunUntilKeysRunOut([&] { ChangeText(t); }));
     },
     [](const TestMachine& t, int i) {
       // Entry 0 is text number 2, hence i + 2: entry 9 is shown as "Text Nr. 11 PORTO".
       std::string line = "Text Nr. " + std::to_string(i + 2) + " " + Entry(i);
       // The line is 31 characters long with a one-digit number and 32 with two digits; filling it
       // to 35 also checks that nothing of a longer line is left behind it.
       line.resize(35, ' ');
       return Shown(t, 9, 35, 35) == line;
     }},
    {"bookings of a month", false,
     [](TestMachine& t, const std::vector<std::string>& keys) {
       BookingFixture f;
       f.accounts = {{"KASSE", "EINNAHME", " 0", " 0", " 1"}};
       f.WriteTo(t);
       std::string month = BookingHeaderBytes(" " + std::to_string(kNames.size()));
       // Entry i is told apart by the name it carries and by its number i + 1; the other fields
       // are alike in all 25 bookings.
       for (std::size_t i = 0; i < kNames.size(); ++i)
         month += BookingBytes({" JANUAR   ", " 1", "010192", "KASSE", " 2", "EINNAHME", " 0", " 1", " 0", " 1",
                                Cp(kNames[i]), " " + std::to_string(i + 1), " 1"});
       t.WriteFile("BUCHJAN.DAT", month);
       // Queued ahead of the case's own keys, so that these start with the list already open.
       t.console.Press({keys::Return, keys::Down, keys::Return});  // January, "SUCHEN MIT CURSOR"
       Play(t.console, keys);
       ASSERT_TRUE(RunUntilKeysRunOut([&] { ViewBooking(t); }));
     },
     [](const TestMachine& t, int i) { return Shown(t, 17, 56, 20) == Entry(i); }},
};

enum class In { AllLists, NameLists, Bookings };

struct Case {
  const char* name;
  std::vector<std::string> keys;
  int shown;  // the entry shown afterwards
  int beeps;
  // Cases that leave this out run in all five lists, since paging and the end keys work alike with
  // and without names to type.
  In in = In::AllLists;
};

// Runs each fitting case in each list and checks two things at the end: the entry reached and the
// number of beeps, which tells a refused key from one that was silently ignored.
TEST(ListJumps, PagesEndsAndTypedNamesInEveryList) {
  using keys::Down, keys::End, keys::Home, keys::PageDown, keys::PageUp, keys::Up;
  const std::string Return = keys::Return;
  // Positions are indices into kNames. Three PgDn go 0, 10, 20 and then stop at 24 with a beep, as
  // 30 is past the end. "WARE 2" reaches 14 with the W, stays there while the prefix still fits,
  // and moves to 20 with the 2. After K, Down and O the list stands on 5 with a beep, because O
  // alone begins no name: "ÖLHEIZUNG" starts with another letter.
  const Case cases[] = {
      {"PgDn at the first", {PageDown}, 10, 0},
      {"PgDn in the middle", {PageDown, PageDown}, 20, 0},
      {"PgDn past the last stops there with a beep", {PageDown, PageDown, PageDown}, kLast, 1},
      {"PgDn on the last", {End, PageDown}, kLast, 1},
      {"PgUp on the first", {PageUp}, 0, 1},
      {"PgUp in the middle", {PageDown, Down, Down, Down, Down, Down, PageUp}, 5, 0},
      {"PgUp past the first stops there with a beep", {Down, Down, Down, Down, Down, PageUp}, 0, 1},
      {"Home in the middle", {PageDown, Down, Home}, 0, 0},
      {"Home on the first", {Home}, 0, 0},
      {"End at the first", {End}, kLast, 0},
      {"End on the last", {End, End}, kLast, 0},
      {"Up and Down as before after End and Home", {End, Up, Home, Down}, 1, 0},

      {"typing does nothing among bookings", {"K", "@", " "}, 0, 0, In::Bookings},

      {"a letter: the next name with it", {"K"}, 4, 0, In::NameLists},
      {"lower case counts as capitals", {"k"}, 4, 0, In::NameLists},
      {"a digit", {"1"}, kLast, 0, In::NameLists},
      {"a second letter refines the first", {"KO"}, 6, 0, In::NameLists},
      {"the refined prefix keeps the entry that still fits", {"PORT"}, 9, 0, In::NameLists},
      {"and moves on once it does not", {"PORTOK"}, 10, 0, In::NameLists},
      {"the search starts after the shown entry", {Down, Down, Down, Down, "K"}, 5, 0, In::NameLists},
      {"a match before the shown entry: round once", {End, "B"}, 2, 0, In::NameLists},
      {"only the shown entry fits: it stays, silently", {PageDown, Down, Down, Down, "T"}, 13, 0, In::NameLists},
      {"no match beeps and stays", {PageDown, "Q"}, 10, 1, In::NameLists},
      {"the same letter again at once: a prefix no name has", {"PP"}, 9, 1, In::NameLists},
      {"the same letter a second later: the next name with it", {"P", kOneSecond, "P"}, 10, 0, In::NameLists},
      {"a letter just within the second refines", {"K", kJustUnderASecond, "F"}, 5, 0, In::NameLists},
      {"a letter a second later starts anew", {"K", kOneSecond, "M"}, 7, 0, In::NameLists},
      {"and alone it may find nothing", {"K", kOneSecond, "F"}, 4, 1, In::NameLists},
      {"an umlaut typed in lower case", {"ö"}, 8, 0, In::NameLists},
      {"an umlaut inside the prefix", {"bü"}, 3, 0, In::NameLists},
      {"ß as typed", {"straß"}, 12, 0, In::NameLists},
      {"a blank inside the prefix", {"WARE 2"}, 20, 0, In::NameLists},
      {"a blank alone does nothing", {" "}, 0, 0, In::NameLists},
      {"an arrow ends the prefix", {"K", Down, "O"}, 5, 1, In::NameLists},
      {"a key no name can hold ends it too", {"K", "@", "F"}, 4, 1, In::NameLists},
  };
  for (const auto& list : kLists) {
    for (const auto& c : cases) {
      if (c.in == In::NameLists && !list.byName) continue;
      if (c.in == In::Bookings && list.byName) continue;
      // The checks below are shared by all combinations, so a failure could not be placed without
      // the names of list and case.
      SCOPED_TRACE(std::string(list.name) + ": " + c.name);
      // A new machine for each case: beeps are counted from its start, and files of one list must
      // not show up in the next.
      TestMachine t;
      list.run(t, c.keys);
      EXPECT_TRUE(list.shows(t, c.shown));
      EXPECT_EQ(t.console.Beeps(), c.beeps);
    }
  }
}

// N finds "NEBENKOSTEN", E still fits it, and U fits no text, so the entry stays and Return takes
// it. Were the new entry searched too, U would have moved to it without a beep.
TEST(ListJumps, TypingDoesNotFindTheCommentListsNewEntry) {
  TestMachine t;
  BookingFixture f;
  f.texts = {"----------", "NEBENKOSTEN"};
  f.WriteTo(t);
  t.console.Type("NEU");
  t.console.Press(keys::Return);
  BookingValues values;
  ASSERT_EQ(EnterComment(t, values), StepEnd::Done);
  EXPECT_EQ(t.console.Beeps(), 1);  // the "U": "NEUEINGABE" is no text
  EXPECT_EQ(values.comment, Field("NEBENKOSTEN", 20));
}

// Checks that Return acts on the entry the typing found, once by the record number returned and
// once by the record overwritten.
TEST(ListJumps, TheEntryFoundIsTheOneChosen) {
  TestMachine t;
  BookingFixture f;
  for (const auto& name : kNames) f.accounts.push_back({Cp(name), "AUSGABE", " 0", " 0", " 1"});
  f.WriteTo(t);
  t.console.Type("str");
  t.console.Press(keys::Return);
  const AccountChoice chosen = SelectAccount(t);
  ASSERT_EQ(chosen.end, StepEnd::Done);
  // "STRAßENREINIGUNG" is entry 12, and the first account stands in record 2.
  EXPECT_EQ(chosen.recordNumber, 14);
  EXPECT_EQ(chosen.account.name, Field(Cp("STRAßENREINIGUNG"), 20));

  TestMachine u;  // the text found is the one overwritten, the others stay
  BookingFixture g;
  g.texts = {"----------", "MIETE", "PORTO", "TELEFON"};
  g.WriteTo(u);
  u.console.Type("P");
  u.console.Press(keys::Return);
  u.console.Type("porto 2");
  u.console.Press(keys::Return);
  u.console.Type("j");
  EXPECT_EQ(ChangeText(u), Next::TextsMenu);
  // The first 20 bytes are the record ahead of the placeholder. The new text is typed in lower
  // case and stored in capitals.
  EXPECT_EQ(u.ReadFile("TEXTE.DAT").substr(20),
            Field("----------", 20) + Field("MIETE", 20) + Field("PORTO 2", 20) + Field("TELEFON", 20));
}

}  // namespace
}  // namespace talkas::test
