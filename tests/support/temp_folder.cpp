/*
 * Makes a fresh folder under the system temporary folder, named from two random_device values, and
 * removes it with all its content on destruction. Write puts a file in it in binary mode.
 */
#include "support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <random>

namespace q6::testing {

TempFolder::TempFolder() {
  std::random_device seed;
  std::filesystem::path p = std::filesystem::temp_directory_path() /
                            ("q6test-" + std::to_string(seed()) + "-" + std::to_string(seed()));
  std::filesystem::create_directories(p);
  path_ = p.string() + static_cast<char>(std::filesystem::path::preferred_separator);
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& name, const std::string& content) const {
  std::string full = path_ + name;
  std::ofstream(full, std::ios::binary) << content;
  return full;
}

}  // namespace q6::testing
