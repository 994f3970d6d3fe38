// One monthly journal of January as the program prints it, after the confirmation: the files read,
// the run streamed to its file under DRUCK/ in the data directory and given its name. A program of its
// own, so that its time and peak memory are those of the journal alone.
//
//   talkas_journal_run DATA_DIR month|konten
#include <cstdio>
#include <cstring>
#include <string>

#include "main/reports/monthly_journal.h"
#include "platform/printer.h"

int main(int argc, char** argv) {
  using namespace talkas;
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DATA_DIR month|konten\n", argv[0]);
    return 2;
  }
  const JournalMode mode = std::strcmp(argv[2], "konten") == 0 ? JournalMode::ByAccount : JournalMode::WholeMonth;
  DataDirectory dir(argv[1]);
  FilePrintDestination files(dir.PathOf("DRUCK"));
  Printer printer(files);
  JournalData data;
  FileError error = LoadJournalData(dir, 1, mode, data);
  if (!error) {
    PrintJournalHeader(printer, data);
    error = PrintJournalTable(printer, mode, data);
  }
  if (!error) error = printer.EndRun("MONATSJOURNAL");
  if (error) {
    std::fprintf(stderr, "%s\n", error.message.c_str());
    return 1;
  }
  return 0;
}
