/*
 * Creates a uniquely named folder under the system temp folder and makes it the process working
 * folder, then on destruction switches back and deletes it; readFile and writeFile move whole
 * files as raw bytes.
 */
#include "temp_folder.hpp"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

TempWorkingFolder::TempWorkingFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "gs-config-tool-XXXXXX").string();
  // mkdtemp fills in the XXXXXX of the buffer in place, so pattern holds the real folder name
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

TempWorkingFolder::~TempWorkingFolder() {
  std::error_code ignored;
  // The error_code overloads keep the destructor from throwing when the old folder is gone or
  // removal fails.
  std::filesystem::current_path(previous_, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}
