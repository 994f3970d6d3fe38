// A print run on its way to DRUCK/ or a pipe while the report prints: the bytes arrive whole and in
// order, nothing but a hidden part file stands in the folder before the run ends, and a run that is
// dropped, cut short by a full disk or left by a killed program leaves no file under a run's name.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/printer.h"
#include "support/test_machine.h"

namespace talkas::test {
namespace {

std::vector<std::string> NamesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lines of every length up to 200 (the long ones broken at the printer's width), with pitch changes:
// several pieces' worth.
std::string PrintLines(Printer& printer, int count) {
  MemoryPrintDestination reference;
  Printer same(reference);
  for (Printer* p : {&printer, &same}) {
    p->SetPrinterLineWidth(160);
    for (int i = 0; i < count; ++i) {
      const std::string text = (i % 7 == 0 ? "\x0f" : "") + std::string(static_cast<std::size_t>(i % 200), 'a' + i % 26) +
                               (i % 11 == 0 ? "\x12" : "");
      p->PrintText(text, i % 5 != 4);
    }
  }
  same.EndRun("REF");
  return reference.runs.at(0).bytes;
}

bool IsPartFile(const std::string& name) { return name.starts_with(".druck-") && name.ends_with(".part"); }

TEST(PrintRunStream, TheFileGrowsAsideAndGetsItsNameWhenTheRunEnds) {
  TestMachine t;
  const auto folder = t.data.PathOf("DRUCK");
  FilePrintDestination files(folder);
  Printer printer(files);
  const std::string expected = PrintLines(printer, 3000);
  ASSERT_GT(expected.size(), 4 * Printer::kPieceSize);
  // Pieces went out while the report printed, under the hidden name alone.
  const auto during = NamesIn(folder);
  ASSERT_EQ(during.size(), 1u);
  EXPECT_TRUE(IsPartFile(during[0])) << during[0];
  EXPECT_GT(std::filesystem::file_size(folder / during[0]), 2 * Printer::kPieceSize);
  EXPECT_LT(printer.Pending().size(), Printer::kPieceSize + 400) << "the printer holds one piece, not the run";

  ASSERT_FALSE(printer.EndRun("MONATSJOURNAL"));
  const auto after = NamesIn(folder);
  ASSERT_EQ(after.size(), 1u);
  EXPECT_TRUE(after[0].ends_with("_MONATSJOURNAL.txt")) << after[0];
  EXPECT_EQ(ReadAll(folder / after[0]), expected);
  EXPECT_EQ(printer.Delivered(), "Druck in DRUCK/" + after[0]);
}

TEST(PrintRunStream, ADroppedRunLeavesNothing) {
  TestMachine t;
  const auto folder = t.data.PathOf("DRUCK");
  FilePrintDestination files(folder);
  Printer printer(files);
  PrintLines(printer, 3000);
  ASSERT_EQ(NamesIn(folder).size(), 1u);
  printer.DiscardRun();
  EXPECT_TRUE(NamesIn(folder).empty());
  // The next run starts afresh.
  printer.PrintText("X", true);
  ASSERT_FALSE(printer.EndRun("GRAFIK"));
  const auto names = NamesIn(folder);
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(ReadAll(folder / names[0]), "X\r\n");
}

// A folder that cannot be made fails the run with its reason; once it can, the next run of the same
// destination is written.
TEST(PrintRunStream, ARunAfterAFailedOneStartsAfresh) {
  TestMachine t;
  t.WriteFile("DRUCK", "a file where the folder should be");
  FilePrintDestination files(t.data.PathOf("DRUCK"));
  Printer printer(files);
  PrintLines(printer, 3000);
  const FileError error = printer.EndRun("MONATSJOURNAL");
  ASSERT_TRUE(error);
  EXPECT_TRUE(error.message.starts_with("Druckordner: ")) << error.message;
  std::filesystem::remove(t.data.PathOf("DRUCK"));
  const std::string expected = PrintLines(printer, 3000);
  ASSERT_FALSE(printer.EndRun("MONATSJOURNAL"));
  const auto names = NamesIn(t.data.PathOf("DRUCK"));
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(ReadAll(t.data.PathOf("DRUCK") / names[0]), expected);
}

// A run that gets no further than part of the way onto the disk (here the file size limit of the
// process, which fails a write as a full disk does) is reported and leaves no file at all.
TEST(PrintRunStream, AFullDiskSaysSoAndLeavesNoHalfFile) {
  TestMachine t;
  const auto folder = t.data.PathOf("DRUCK");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{3 * Printer::kPieceSize, 3 * Printer::kPieceSize};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    FilePrintDestination files(folder);
    Printer printer(files);
    PrintLines(printer, 3000);
    const FileError error = printer.EndRun("MONATSJOURNAL");
    ::_exit(error && error.message.starts_with("Druckdatei: ") && printer.Delivered().empty() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the run was not refused with the print file's reason";
  EXPECT_TRUE(NamesIn(folder).empty());
}

// The part file of a program killed in the middle of a run goes at the next run; that of a program
// still printing stays.
TEST(PrintRunStream, APartFileOfAKilledProgramIsRemovedAtTheNextRun) {
  TestMachine t;
  const auto folder = t.data.PathOf("DRUCK");
  std::filesystem::create_directories(folder);
  const pid_t gone = ::fork();
  ASSERT_GE(gone, 0);
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string left = ".druck-" + std::to_string(gone) + "-1.part";
  const std::string running = ".druck-" + std::to_string(::getppid()) + "-1.part";
  std::ofstream(folder / left) << "half a run";
  std::ofstream(folder / running) << "a run being printed";

  FilePrintDestination files(folder);
  Printer printer(files);
  printer.PrintText("X", true);
  ASSERT_FALSE(printer.EndRun("GRAFIK"));
  const auto names = NamesIn(folder);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], running);
  EXPECT_TRUE(names[1].ends_with("_GRAFIK.txt")) << names[1];
}

// A run of many pieces through a pipe arrives whole and in order.
TEST(PrintRunStream, APipeTakesTheRunAsItPrints) {
  TestMachine t;
  const auto out = t.Dir() / "piped";
  CommandPrintDestination pipe("cat > '" + out.string() + "'");
  Printer printer(pipe);
  const std::string expected = PrintLines(printer, 3000);
  ASSERT_FALSE(printer.EndRun("MONATSJOURNAL"));
  EXPECT_EQ(ReadAll(out), expected);
}

}  // namespace
}  // namespace talkas::test
