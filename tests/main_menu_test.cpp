#include <gtest/gtest.h>

#include "main/main_program.h"
#include "support/test_machine.h"

namespace kasse::test {
namespace {

TEST(MainProgram, StartsAndEnds) {
  TestMachine t;
  t.console.Press(keys::Return);  // title
  t.console.Press(keys::Return);  // info
  t.console.Press(keys::Up);      // PROGRAMM BEENDEN
  t.console.Press(keys::Return);
  EXPECT_EQ(RunMainProgram(t), ProgramEnd::Exit);
}

}  // namespace
}  // namespace kasse::test
