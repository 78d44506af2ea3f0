// A fresh folder of its own under the system's temporary folder, for tests that write files
// (portable where mkdtemp is not).
#pragma once
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

/// Makes a new folder named name followed by a random suffix under the temporary folder and
/// returns its absolute path; empty when none can be made.
inline std::filesystem::path MakeScratchDir(const std::string& name) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) return {};
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path dir = base / (name + std::to_string(random()));
    if (std::filesystem::create_directory(dir, error)) return std::filesystem::absolute(dir);
  }
  return {};
}
