// A content folder in a fresh temporary directory, removed afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace duvetta::fixtures {

class TempContent {
 public:
  TempContent() {
    std::string pattern = (std::filesystem::temp_directory_path() / "duvetta-assets-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern then holds the real name; this is why
    // it needs a writable string.
    base_ = mkdtemp(pattern.data()) ? pattern : std::string();
    std::filesystem::create_directories(Root());
  }
  ~TempContent() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor.
    if (!base_.empty()) std::filesystem::remove_all(base_, ec);
  }
  // A copy would remove the same folder a second time, while the other object still uses it.
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  std::filesystem::path Base() const { return base_; }
  std::filesystem::path Root() const { return base_ / "content"; }
  // Writes a file relative to the base directory (so "content/..." or "outside/...").
  void Write(const std::string& rel, const std::string& text) const {
    std::filesystem::path p = base_ / rel;
    std::filesystem::create_directories(p.parent_path());
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test reads it.
    std::ofstream(p, std::ios::binary) << text;
  }
  void Link(const std::string& rel, const std::string& target) const {
    std::filesystem::path p = base_ / rel;
    std::filesystem::create_directories(p.parent_path());
    std::filesystem::create_symlink(target, p);
  }

 private:
  std::filesystem::path base_;
};

}  // namespace duvetta::fixtures
