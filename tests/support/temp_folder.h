// A fresh folder under the system's temporary folder, removed with its
// content when the test ends. Path() ends with the folder separator, like
// the component's own folder does.
#pragma once

#include <string>

namespace q6::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path_; }
  // Writes a file inside the folder and returns its full path.
  std::string Write(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

}  // namespace q6::testing
