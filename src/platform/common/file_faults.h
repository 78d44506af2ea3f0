// Failures the headless backend can inject into file reading; the real backend leaves them
// off. Shared by both backends' builds of the file service.
#pragma once
#include <cstdint>
#include <string>

/// The injected faults and the log of opened paths.
struct FileFaults {
  std::string limitSuffix;  ///< reads of paths ending so deliver at most limit bytes
  int64_t limit = -1;       ///< -1: no limit
  bool failLength = false;  ///< length queries fail
  std::string opened;       ///< paths opened, one a line
};

/// The one fault record.
FileFaults& GetFileFaults();
