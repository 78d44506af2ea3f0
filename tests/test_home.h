// A home of its own for every game or runner a test starts: its home, configuration, data,
// pictures and runtime folders are empty folders of the test's, so that nothing of the
// machine's user (settings, a Pictures folder, a runtime folder) is read or written.
#pragma once
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

/// The folders a child is given under one root: made (empty when new) by the constructor.
struct TestHome {
  /// Makes root/home, root/config, root/data, root/pictures and root/runtime (owner only).
  explicit TestHome(const std::filesystem::path& root)
      : home(root / "home"),
        config(root / "config"),
        data(root / "data-home"),
        pictures(root / "pictures"),
        runtime(root / "runtime") {
    std::error_code ignored;
    for (const std::filesystem::path* p : {&home, &config, &data, &pictures, &runtime})
      std::filesystem::create_directories(*p, ignored);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::replace, ignored);
  }

  /// The variables ("NAME=value") that point a child at these folders.
  std::vector<std::string> Environment() const {
    return {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + config.string(),
            "XDG_DATA_HOME=" + data.string(), "XDG_PICTURES_DIR=" + pictures.string(),
            "XDG_RUNTIME_DIR=" + runtime.string()};
  }

  /// The game's settings file in this home.
  std::filesystem::path SettingsFile() const { return config / "kulo01" / "settings"; }

  /// Writes text as the game's settings file; false when it cannot be written.
  bool WriteSettings(const std::string& text) const {
    std::error_code ignored;
    std::filesystem::create_directories(SettingsFile().parent_path(), ignored);
    std::ofstream out(SettingsFile(), std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
  }

  std::filesystem::path home, config, data, pictures, runtime;  ///< the folders
};

/// base ("NAME=value" each) with overrides applied: an override "NAME=value" replaces every
/// variable of that name, one given as a bare "NAME" removes it.
inline std::vector<std::string> MergeEnvironment(const std::vector<std::string>& base,
                                                 const std::vector<std::string>& overrides) {
  const auto name = [](const std::string& v) { return v.substr(0, v.find('=')); };
  std::vector<std::string> merged;
  for (const std::string& v : base) {
    bool overridden = false;
    for (const std::string& o : overrides) overridden = overridden || name(o) == name(v);
    if (!overridden) merged.push_back(v);
  }
  for (const std::string& o : overrides)
    if (o.find('=') != std::string::npos) merged.push_back(o);
  return merged;
}
