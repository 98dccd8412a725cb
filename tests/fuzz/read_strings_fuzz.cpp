// Any bytes as a text file of lines: every complete line comes back, in order,
// without its line feed, and an unterminated last line is dropped.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/low/files.hpp"
#include "fuzz_folder.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::workInFreshFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzzing::writeBytes("lines.txt", bytes);
  auto lines = core::low::ReadStrings("lines.txt");
  if (!lines) fuzzing::broken("a readable file was refused");
  std::string joined;
  for (const auto& line : *lines) {
    if (line.find('\n') != std::string::npos) fuzzing::broken("a line kept a line feed");
    joined += line;
    joined += '\n';
  }
  const auto lastFeed = bytes.rfind('\n');
  const std::string_view complete = lastFeed == std::string_view::npos ? std::string_view{} : bytes.substr(0, lastFeed + 1);
  if (joined != complete) fuzzing::broken("the lines are not the file's complete lines");
  return 0;
}
