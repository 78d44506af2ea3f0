// The graphics mirror of a build without a real backend: there is nothing to draw frames with.
#include "platform/mirror/graphics_mirror.h"

const GraphicsMirror* FrameMirrorOpen(std::string* error) {
  *error = "cannot draw frames: this build has no real graphics backend";
  return nullptr;
}

void FrameMirrorClose() {}

const std::string& FrameMirrorFailure() {
  static const std::string none;
  return none;
}

int64_t FrameMirrorPresents() { return 0; }

bool FrameMirrorWritePng(const char* path, std::string* error) {
  *error = std::string("no frame to write to ") + path;
  return false;
}
