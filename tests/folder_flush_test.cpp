// A new name stands on the disk only once its folder is flushed. Every writer that puts a file in
// place by a rename says it has kept nothing when that flush fails: a power cut could still take the
// name away.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>

#include "main/exports/export_target.h"
#include "platform/pdf_print_destination.h"
#include "platform/print_run_files.h"
#include "platform/printer.h"
#include "platform/record_file.h"
#include "platform/settings.h"
#include "support/fault_injection.h"
#include "support/power_cut.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

// "" when the writer says it is done, else what it said.
std::string ExportFile(const TestMachine& t) {
  std::string error;
  auto target = TargetFolder::Open(t.data.PathOf("out"), error);
  if (!target) return error;
  auto file = target->StartFile("EXPORT.TXT", error);
  if (!file) return error;
  file->Append("1;2;3\r\n");
  return file->Finish();
}

std::string ExportFolder(const TestMachine& t) {
  std::string error;
  auto target = TargetFolder::Open(t.data.PathOf("out"), error);
  if (!target) return error;
  auto folder = target->StartFolder("GDPDU", error);
  if (!folder) return error;
  auto file = folder->StartFile("index.xml", error);
  if (!file) return error;
  file->Append("<xml/>");
  if (std::string failed = file->Finish(); !failed.empty()) return failed;
  return folder->Finish();
}

std::string PrintRun(const TestMachine& t) {
  FilePrintDestination files(t.data.PathOf("DRUCK"));
  Printer printer(files);
  printer.PrintText("X", true);
  return printer.EndRun("GRAFIK").message;
}

std::string PdfRun(const TestMachine& t) {
  PdfPrintDestination pages(t.data.PathOf("DRUCK"));
  Printer printer(pages);
  printer.PrintText("X", true);
  return printer.EndRun("GRAFIK").message;
}

// A kept run put on pages later.
std::string PdfOfKeptRun(const TestMachine& t) {
  t.WriteFile("DRUCK/LAUF.txt", "X\r\n");
  std::filesystem::path pdf;
  return WritePdfOfPrintFile(t.data.PathOf("DRUCK/LAUF.txt"), pdf).message;
}

std::string StoreSetting(const TestMachine& t) {
  return Settings::Store(t.data.PathOf(kSettingsFileName), "drucker", "pdf") ? "" : "not stored";
}

TEST(FolderFlush, AWriterWhoseFolderCannotBeFlushedSaysSo) {
  const struct {
    const char* what;
    std::function<std::string(const TestMachine&)> write;
    std::function<bool(const FileCall&)> failing;
    bool namesTheReason = true;  // the settings' writer says only whether it stored
    int nth = 1;                 // of the flushes the rule picks, the one that fails
  } cases[] = {
      {"an export file", ExportFile, [](const FileCall& c) { return c.file == "out"; }},
      {"an export folder, the folder above it", ExportFolder, [](const FileCall& c) { return c.file == "out"; }},
      {"an export folder, the folder itself", ExportFolder,
       [](const FileCall& c) { return c.file.starts_with("out/.GDPDU.") && c.file.find('/', 4) == std::string::npos; }},
      {"a print run", PrintRun, [](const FileCall& c) { return c.file == "DRUCK"; }},
      {"the PDF of a print run, after its raw file", PdfRun, [](const FileCall& c) { return c.file == "DRUCK"; }, true, 2},
      {"the PDF of a kept run", PdfOfKeptRun, [](const FileCall& c) { return c.file == "DRUCK"; }},
      {"the settings", StoreSetting, [](const FileCall& c) { return c.file.empty(); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TestMachine t;
    std::filesystem::create_directory(t.data.PathOf("out"));
    std::filesystem::create_directory(t.data.PathOf("DRUCK"));
    EXPECT_EQ(c.write(t), "");
    std::filesystem::remove_all(t.data.PathOf("out/GDPDU"));
    int picked = 0, failed = 0;
    std::string said;
    {
      FaultInjection faults(t.Dir(), [&](const FileCall& call) {
        if (call.kind != FileCall::Kind::Sync || !c.failing(call) || ++picked != c.nth) return Fault{};
        ++failed;
        return Fault{EIO};
      });
      said = c.write(t);
    }
    EXPECT_EQ(failed, 1);
    EXPECT_NE(said, "");
    if (c.namesTheReason) {
      EXPECT_NE(said.find(ErrorReason(EIO)), std::string::npos) << said;
    }
  }
}

// A print run goes under its name whole or not at all, and once the run has ended without a word, a
// power cut takes nothing of it away: with every flush failing in turn.
TEST(FolderFlush, APrintRunIsWholeOrNotThereAfterAPowerCut) {
  TestMachine t;
  const auto folder = t.data.PathOf("DRUCK");
  std::filesystem::create_directory(folder);
  ExpectWholeOrNotAtAllAfterPowerCuts(folder, [&] { return PrintRun(t).empty(); });
}

}  // namespace
}  // namespace talkas::test
