// The loopback sound device of the real backend, for tests: instead of a sound card, the mix
// is rendered on request, sample-exact and the same on every run.
#pragma once
#include <cstdint>

#include "platform/platform_audio.h"

/// Makes the following PlatformAudioOpen calls open a loopback device (true) or the default
/// output (false, the initial choice).
void AudioUseLoopback(bool loopback);

/// Renders the next frames sample frames of a loopback device's mix into out, interleaved in
/// the mix format (16-bit signed stereo once the format of the sound system is set). False for
/// a device that is not a loopback one.
bool AudioRenderLoopback(AudioDevice* device, void* out, int32_t frames);
