// The headless runner's frames.
#include "app/sim/sim_frames.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/input.h"
#include "app/main_loop.h"
#include "graphics/d3d_context.h"
#include "platform/headless/headless_device.h"
#include "platform/mirror/graphics_mirror.h"

namespace {
// Draws chosen ticks of a headless run on a real device and saves them as pictures. Opening
// settles the folder first, then starts the mirror and connects the headless device to it; the
// folder and flag kept here carry that to the later calls, which do nothing while the flag is
// down.
std::string Folder;
bool Open = false;
}  // namespace

bool OpenFrames(const std::string& folder, std::string* error, int* status) {
  // The folder is made when missing, one level deep.
  std::error_code failed;
  // create_directory also returns false, without an error, when the folder has appeared meanwhile,
  // so the error code decides.
  if (!std::filesystem::exists(folder, failed) &&
      !std::filesystem::create_directory(folder, failed) && failed) {
    *error = "cannot make the folder " + folder + ": " + failed.message();
    *status = 2;
    return false;
  }
  if (!std::filesystem::is_directory(folder, failed)) {
    *error = "--frames: " + folder + " is not a folder";
    *status = 2;
    return false;
  }
  const GraphicsMirror* mirror = FrameMirrorOpen(error);
  if (!mirror) {
    *status = 1;
    return false;
  }
  HeadlessSetMirror(mirror);
  Folder = folder;
  while (Folder.size() > 1 && Folder.back() == '/') Folder.pop_back();
  Open = true;
  return true;
}

bool WriteFrame(int64_t tick, std::string* error) {
  if (!Open) return true;
  CD3DContext* context = GetD3DContext();
  if (!context->IsReady() || (HaltFlags & HaltMinimised) != 0) return true;
  // An unchanged count after the draw means no new picture; that tick gets no file and still
  // succeeds.
  const int64_t presents = FrameMirrorPresents();
  AppDrawFrame();
  const std::string& failure = FrameMirrorFailure();
  if (!failure.empty()) {
    *error = "cannot draw the frame after tick " + std::to_string(tick) + ": " + failure;
    return false;
  }
  if (FrameMirrorPresents() == presents) return true;  // nothing was presented
  char name[48];
  std::snprintf(name, sizeof name, "/frame-%06lld.png", static_cast<long long>(tick));
  return FrameMirrorWritePng((Folder + name).c_str(), error);
}

void CloseFrames() {
  if (!Open) return;
  // Disconnected first, so the headless device is not left forwarding to a closed mirror.
  HeadlessSetMirror(nullptr);
  FrameMirrorClose();
  Open = false;
}
