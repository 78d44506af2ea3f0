// Win32 backend: the sound layer's words in DirectSound's terms: wave formats, cooperative
// levels, speaker layouts and the status bits of a buffer. Only files of this backend include
// it.
#pragma once
#include "platform/win32/win32_internal.h"
// win32_internal.h first: the multimedia and DirectSound headers need the Windows headers.
#include <mmsystem.h>
// mmsystem.h before dsound.h: it defines the wave format.
#include <dsound.h>

#include "platform/platform_audio.h"

/// The wave format DirectSound is given for samples of a playable format. DirectSound refuses
/// a block align or byte rate that disagrees with the samples; the layer takes the frames as
/// channels x bits / 8 bytes at the sample rate, so both are worked out from those.
WAVEFORMATEX DirectSoundFormat(const AudioFormat& format);

/// DirectSound's cooperative level for ours; 0 for a level the layer does not know.
DWORD DirectSoundCooperation(AudioCooperation level);

/// The layer's speaker word for a DirectSound speaker configuration: mono for a mono
/// configuration, stereo for every layout of two or more speakers (headphones included), 0
/// for none (outputs used directly) or a configuration DirectSound does not name.
uint32_t SpeakersFromDirectSound(DWORD configuration);

/// The DirectSound configuration that sets a speaker word (a wide stereo pair for stereo); 0
/// for a word the layer does not know.
DWORD DirectSoundSpeakers(uint32_t speakers);

/// The layer's status bits (playing, lost) for DirectSound's; its other bits are dropped.
uint32_t StatusFromDirectSound(DWORD status);
