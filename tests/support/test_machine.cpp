#include "support/test_machine.h"

#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

namespace talkas::test {

namespace {

std::filesystem::path MakeTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "talkas-test-XXXXXX").string();
  char* made = ::mkdtemp(pattern.data());
  if (!made) throw std::runtime_error("cannot create a temporary directory");
  return made;
}

}  // namespace

TestMachine::TestMachine() : data(MakeTempDir()) {}

TestMachine::~TestMachine() {
  std::error_code ec;
  std::filesystem::remove_all(data.Root(), ec);
}

void TestMachine::WriteFile(std::string_view name, std::string_view bytes) const {
  std::ofstream out(data.PathOf(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestMachine::ReadFile(std::string_view name) const {
  std::ifstream in(data.PathOf(name), std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TestMachine::Exists(std::string_view name) const { return std::filesystem::exists(data.PathOf(name)); }

std::map<std::string, std::string> TestMachine::Snapshot() const {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(data.Root())) {
    if (!entry.is_regular_file()) continue;
    auto rel = std::filesystem::relative(entry.path(), data.Root()).string();
    files[rel] = ReadFile(rel);
  }
  return files;
}

bool RunUntilKeysRunOut(const std::function<void()>& f) {
  try {
    f();
  } catch (const KeysExhausted&) {
    return true;
  }
  return false;
}

std::string Cp(std::string_view utf8) { return Cp437FromUtf8(utf8); }

}  // namespace talkas::test
