/*
 * Tests the company data dialog from the stored FIRMA.DAT over the yes/no question and ten inputs
 * to the single write at the end. The table kFields drives it all: it gives the keys to type, the
 * place where each value must appear and, through StoredRecord, the bytes expected in the file.
 * EditCompanyData returns the step that follows; tests that want to see that step hand the result
 * to Dispatch. Failures are provoked with a folder in the file's place and with an injected write
 * error.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include <cstring>

#include "main/admin/company_data.h"
#include "main/main_program.h"
#include "screen/kit.h"
#include "support/fault_injection.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// Pads after the conversion, because the width counts bytes of the file's code page. "MÜLLER &
// SÖHNE" has 14 characters but 16 bytes in UTF-8; padded to 20 before converting, it would end up
// 2 bytes short.
std::string Field(std::string_view utf8) {
  std::string f = Cp(utf8);
  f.resize(20, ' ');
  return f;
}

struct FieldCase {
  const char* prompt;  // as in "Bitte ... eingeben:"
  int row, column;     // where the typed value is shown
  const char* typed;
  // Letters are stored in upper case, umlauts included, while ß stays as it is.
  const char* stored;
};
// The order is that of the questions and of the record. STRASSE and PLZ/ORT occur twice, so a
// field is known by its index and not by its prompt.
const FieldCase kFields[] = {
    {"NAME1", 7, 48, "müller & söhne", "MÜLLER & SÖHNE"},
    {"NAME2", 8, 48, "", ""},
    {"BRANCHE", 9, 48, "bürobedarf", "BÜROBEDARF"},
    {"STRASSE", 10, 48, "hauptstraße 1", "HAUPTSTRAßE 1"},
    {"PLZ/ORT", 11, 48, "1000 berlin", "1000 BERLIN"},
    {"TELEFON", 12, 48, "030/123456", "030/123456"},
    {"STEUERNUMMER", 14, 54, "12/345/67890", "12/345/67890"},
    {"FINANZAMT", 16, 48, "mitte", "MITTE"},
    {"STRASSE", 17, 48, "amtsweg 2", "AMTSWEG 2"},
    {"PLZ/ORT", 18, 48, "1000 berlin 10", "1000 BERLIN 10"},
};

// Ten fields of 20 bytes without separators, 200 bytes in all; the empty NAME2 is 20 blanks.
std::string StoredRecord() {
  std::string r;
  for (const auto& f : kFields) r += Field(f.stored);
  return r;
}

// Return ends the input and j confirms it; an n there would bring the same question again.
void TypeField(TestMachine& t, const char* typed) {
  t.console.Type(typed);
  t.console.Press({keys::Return, "j"});
}

TEST(CompanyData, ShowsTheStoredRecordAndTheQuestion) {
  TestMachine t;
  t.WriteFile("FIRMA.DAT", StoredRecord());
  EXPECT_TRUE(RunUntilKeysRunOut([&] { EditCompanyData(t, Next::MainMenu); }));
  EXPECT_EQ(t.console.Line(7, 7, 15), "- FIRMENDATEN -");
  EXPECT_EQ(t.console.Line(6, 36, 1), "┌");
  EXPECT_EQ(t.console.Line(20, 75, 1), "┘");
  EXPECT_EQ(t.console.Line(7, 38, 30), "NAME1   : MÜLLER & SÖHNE      ");
  EXPECT_EQ(t.console.Line(10, 38, 30), "STRASSE : HAUPTSTRAßE 1       ");
  EXPECT_EQ(t.console.Line(14, 38, 34), "STEUERNUMMER: 12/345/67890        ");
  EXPECT_EQ(t.console.Line(17, 38, 31), "STRASSE  : AMTSWEG 2           ");
  EXPECT_EQ(t.console.Line(18, 38, 31), "PLZ/ORT  : 1000 BERLIN 10      ");
  EXPECT_EQ(t.console.At(7, 38).fg, 3);
  EXPECT_EQ(t.console.Line(17, 6, 20), "Möchten Sie tatsäch-");
  EXPECT_EQ(t.console.Line(18, 6, 14), "  lich ändern?");
  EXPECT_EQ(t.console.Line(19, 6, 14), "  (J)a  (N)ein");
  EXPECT_EQ(t.console.At(19, 9).fg, 4);  // 20 on 7: red, blinking
  EXPECT_TRUE(t.console.At(19, 9).blink);
  EXPECT_EQ(t.console.At(19, 9).bg, 7);
}

TEST(CompanyData, MissingFileShowsEveryLabelWithAnEmptyValue) {
  TestMachine t;
  // With no key queued the run stops at the question inside EditCompanyData. Dispatch is not
  // reached, so the labels seen are those of the company screen.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { Dispatch(t, EditCompanyData(t, Next::NewStartVatRates)); }));
  const std::pair<int, const char*> labels[] = {{7, "NAME1   : "},  {8, "NAME2   : "},     {9, "BRANCHE : "},
                                                {10, "STRASSE : "}, {11, "PLZ/ORT : "},    {12, "TELEFON : "},
                                                {14, "STEUERNUMMER: "}, {16, "FINANZAMT: "}, {17, "STRASSE  : "},
                                                {18, "PLZ/ORT  : "}};
  // 34 cells hold the longest label, 14, and a value of 20. The labels are plain ASCII, so strlen
  // gives their width on the screen.
  for (const auto& [row, label] : labels)
    EXPECT_EQ(t.console.Line(row, 38, 34), std::string(label) + std::string(34 - std::strlen(label), ' ')) << row;
  EXPECT_FALSE(t.Exists("FIRMA.DAT"));
}

TEST(CompanyData, DecliningWritesNothing) {
  TestMachine t;
  t.WriteFile("FIRMA.DAT", StoredRecord());
  const auto before = t.Snapshot();
  t.console.Press("n");
  EXPECT_EQ(EditCompanyData(t, Next::MainMenu), Next::MainMenu);
  EXPECT_EQ(t.Snapshot(), before);
  EXPECT_EQ(t.console.At(7, 40).bg, 1);  // the work area is cleared

  // After a new start the VAT rates follow all the same.
  TestMachine u;
  // The capital letter is accepted like the small one.
  u.console.Press("N");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { Dispatch(u, EditCompanyData(u, Next::NewStartVatRates)); }));
  EXPECT_EQ(u.console.Line(7, 32, 30), "MEHRWERTSTEUERSATZ  0 :  0.0 %");
  EXPECT_FALSE(u.Exists("FIRMA.DAT"));
}

TEST(CompanyData, AllTenFieldsAreAskedInOrderAndWrittenAtOnce) {
  // Stopped before each field in turn: the prompt names the field and nothing is written yet.
  for (int i = 0; i < 10; ++i) {
    TestMachine t;
    // An old record of the full 200 bytes, which must stay untouched as long as a field is still
    // open.
    t.WriteFile("FIRMA.DAT", std::string(200, 'x'));
    t.console.Press("j");
    // Answers the first i fields, so the keys run out at the prompt of field i; for i = 0 only the
    // j of the opening question is used.
    for (int k = 0; k < i; ++k) TypeField(t, kFields[k].typed);
    EXPECT_TRUE(RunUntilKeysRunOut([&] { EditCompanyData(t, Next::MainMenu); }));
    const std::string prompt = std::string("Bitte ") + kFields[i].prompt + " eingeben:";
    // The blank behind the prompt catches remains of a longer one before it: "Bitte STEUERNUMMER
    // eingeben:" has 28 cells, the FINANZAMT prompt after it 25.
    EXPECT_EQ(t.console.Line(11, 6, static_cast<int>(prompt.size()) + 1), prompt + " ") << i;
    // The input field is 20 cells wide, like the stored field, and must be empty again after the
    // previous answer.
    EXPECT_EQ(t.console.Line(12, 6, 27), ">                    <     ") << i;
    EXPECT_EQ(t.console.Line(13, 6, 27), std::string(27, ' ')) << i;
    EXPECT_EQ(t.ReadFile("FIRMA.DAT"), std::string(200, 'x')) << i;
    if (i > 0) {
      const auto& prev = kFields[i - 1];
      // The value is shown with a blank on either side, hence the 2. Cp makes an umlaut count as
      // one cell; the empty NAME2 shows just the two blanks.
      EXPECT_EQ(t.console.Line(prev.row, prev.column, static_cast<int>(Cp(prev.stored).size()) + 2),
                std::string(" ") + prev.stored + " ")
          << i;
      EXPECT_EQ(t.console.At(prev.row, prev.column).fg, 14) << i;
      EXPECT_EQ(t.console.At(prev.row, prev.column).bg, 12) << i;
    }
  }

  TestMachine t;
  t.console.Press("j");
  for (const auto& f : kFields) TypeField(t, f.typed);
  // Answers the wait for a key that follows the write.
  t.console.Press("x");
  EXPECT_EQ(EditCompanyData(t, Next::MainMenu), Next::MainMenu);
  EXPECT_EQ(t.ReadFile("FIRMA.DAT"), StoredRecord());
  EXPECT_EQ(t.console.PendingKeys(), 0u);
}

TEST(CompanyData, TheScreenAfterYesAndTheClosingKey) {
  TestMachine t;
  t.WriteFile("FIRMA.DAT", StoredRecord());
  t.console.Press("j");
  for (const auto& f : kFields) TypeField(t, f.typed);
  // No key is left for that last wait, so the finished screen stays up to be examined.
  EXPECT_TRUE(RunUntilKeysRunOut([&] { EditCompanyData(t, Next::MainMenu); }));
  // The old values were cleared in 3 on 1; the end of "STEUERNUMMER:" was written again.
  EXPECT_EQ(t.console.Line(14, 38, 13), "STEUERNUMMER:");
  EXPECT_EQ(t.console.At(14, 48).bg, 1);
  EXPECT_EQ(t.console.Line(7, 48, 16), " MÜLLER & SÖHNE ");
  EXPECT_EQ(t.console.Line(8, 48, 2), "  ");
  EXPECT_EQ(t.console.At(8, 48).bg, 12);
  // The empty value colours only its two blanks, columns 48 and 49; column 50 has the background
  // of the work area.
  EXPECT_EQ(t.console.At(8, 50).bg, 1);
  EXPECT_EQ(t.console.Line(19, 42, 23), "BITTE TASTE DRÜCKEN ...");
  EXPECT_EQ(t.console.At(19, 42).bg, 0);
}

TEST(CompanyData, ADeclinedFieldIsAskedAgain) {
  TestMachine t;
  t.console.Press("j");
  t.console.Type("falsch");
  t.console.Press({keys::Return, "n"});
  // Starts again with NAME1, since the n kept the dialog on that field. Had it moved on, each
  // value would land one field too far and the record would differ.
  for (const auto& f : kFields) TypeField(t, f.typed);
  t.console.Press("x");
  EXPECT_EQ(EditCompanyData(t, Next::MainMenu), Next::MainMenu);
  EXPECT_EQ(t.ReadFile("FIRMA.DAT"), StoredRecord());
}

TEST(CompanyData, AfterANewStartTheVatRatesFollowTheWrite) {
  TestMachine t;
  t.console.Press("j");
  for (const auto& f : kFields) TypeField(t, f.typed);
  t.console.Press("x");
  EXPECT_TRUE(RunUntilKeysRunOut([&] { Dispatch(t, EditCompanyData(t, Next::NewStartVatRates)); }));
  EXPECT_EQ(t.ReadFile("FIRMA.DAT"), StoredRecord());
  EXPECT_EQ(t.console.Line(7, 32, 23), "MEHRWERTSTEUERSATZ  0 :");
  EXPECT_EQ(t.console.At(17, 48).bg, 1);  // the company screen is gone
}

TEST(CompanyData, AFileThatCannotBeReadIsRefusedBeforeTheFirstQuestion) {
  // FIRMA.DAT is a folder: the stored values cannot be shown, so nothing is asked.
  TestMachine t;
  std::filesystem::create_directory(t.data.PathOf("FIRMA.DAT"));
  // The checks run while the dialog waits at this place in the key queue. After the call returns
  // the message has already been cleared.
  t.console.Checkpoint([&] {
    ExpectText(t.console, 10, 12, "FEHLER BEIM LESEN DER DATEN!");
    ExpectText(t.console, 11, 12, "Keine gewöhnliche Datei: FIRMA.DAT");
    ExpectText(t.console, 12, 12, "Es wurde nichts gespeichert.");
  });
  t.console.Press("x");  // for the failure message
  // A failed read leads to the admin menu, whatever following step the caller passed.
  EXPECT_EQ(EditCompanyData(t, Next::MainMenu), Next::AdminMenu);
  EXPECT_EQ(t.console.PendingKeys(), 0u);
  EXPECT_TRUE(std::filesystem::is_directory(t.data.PathOf("FIRMA.DAT")));
  ExpectText(t.console, 10, 12, std::string(32, ' '));
}

TEST(CompanyData, AFailedWriteIsShownAndTheActionNotReportedAsDone) {
  TestMachine t;
  t.console.Press("j");
  for (const auto& f : kFields) TypeField(t, f.typed);
  t.console.Checkpoint([&] {  // the screen waiting for the key after the last field
    ExpectText(t.console, 10, 12, "FEHLER BEIM SCHREIBEN DER DATEN!");
    ExpectText(t.console, 11, 12, "Schreibfehler: ");
    ExpectText(t.console, 12, 12, "Die Eingabe wurde nicht gespeichert.");
    ExpectText(t.console, 19, 42, "                       ");  // no "BITTE TASTE DRÜCKEN ..." of the done write
  });
  t.console.Press("x");  // for the failure message
  // Set up after the keys and in force until the test ends. Only writes to FIRMA.DAT fail, as on a
  // full disk; other file calls go through.
  FaultInjection full(t.Dir(), FaultInjection::FailWhere(
                                   [](const FileCall& call) { return call.IsWrite() && call.file == "FIRMA.DAT"; }, ENOSPC));
  // Unlike a failed read, a failed write still returns the step the caller passed.
  EXPECT_EQ(EditCompanyData(t, Next::MainMenu), Next::MainMenu);
  EXPECT_EQ(t.console.PendingKeys(), 0u);  // and no second wait after it
  // There was no file before, so not even an empty or partly written one may remain.
  EXPECT_FALSE(t.Exists("FIRMA.DAT"));
  ExpectText(t.console, 10, 12, std::string(32, ' '));  // the main menu follows on a cleared work area
}

}  // namespace
}  // namespace talkas::test
