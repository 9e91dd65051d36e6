/*
 * Opens and closes the one audio output, either the default device or a loopback device that mixes
 * into memory. Both ways end in MakeCurrent, which creates the context, makes it current and
 * records the object in current_, where clips look for it. The caller owns the result, and further
 * opens are refused while it lives. The destructor takes back voices and buffers first, while the
 * context can still carry out those calls.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#ifndef __EMSCRIPTEN__
#include <AL/alext.h>
#endif

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Eight effects at once can add up past full scale: the output limiter turns the mix down
// instead of letting it clip.
#ifdef __EMSCRIPTEN__
// Web Audio's context takes no attributes (and has no loopback device).
const ALCint* const kLimitedOutput = nullptr;
#else
const ALCint kLimitedOutput[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
#endif

ALCdevice* Device(void* device) {
  return static_cast<ALCdevice*>(device);
}

}  // namespace

AudioDevice::AudioDevice(void* device, void* context, int sampleRate, bool loopback)
    : device_(device), context_(context), sampleRate_(sampleRate), loopback_(loopback) {}

std::unique_ptr<AudioDevice> AudioDevice::OpenDefault() {
  if (current_) return nullptr;
  ALCdevice* device = alcOpenDevice(nullptr);
  std::string error;
  std::unique_ptr<AudioDevice> opened;
  if (device) {
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    opened = MakeCurrent(device, rate, false, kLimitedOutput, error);
  }
  // Covers a missing device as well as a context that couldn't be made; the detailed reason in
  // error is dropped. An already open device returned earlier, without this warning.
  if (!opened) Log::Warning(NO_DEVICE_WARNING);
  return opened;
}

std::unique_ptr<AudioDevice> AudioDevice::OpenLoopback(int sampleRate, std::string& error) {
  if (current_) {
    error = "an audio device is already open";
    return nullptr;
  }
#ifdef __EMSCRIPTEN__
  (void)sampleRate;
  error = "the browser has no loopback audio device";
  return nullptr;
#else
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
    error = "the audio library has no loopback device";
    return nullptr;
  }
  auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
      alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  ALCdevice* device = openLoopback ? openLoopback(nullptr) : nullptr;
  if (!device) {
    error = "the loopback device could not be opened";
    return nullptr;
  }
  // Pairs of name and value, ended by 0. They fix the format Render counts on: stereo floats at
  // the requested rate.
  const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT,
                               ALC_TRUE,
                               ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               sampleRate,
                               ALC_HRTF_SOFT,
                               ALC_FALSE,
                               0};
  return MakeCurrent(device, sampleRate, true, attributes, error);
#endif
}

// Takes over the device: on failure it is closed here, so callers must not close it again.
std::unique_ptr<AudioDevice> AudioDevice::MakeCurrent(void* device, int sampleRate, bool loopback,
                                                      const int* attributes, std::string& error) {
  ALCcontext* context = alcCreateContext(Device(device), attributes);
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    alcCloseDevice(Device(device));
    error = "the audio context could not be created";
    return nullptr;
  }
  // Sounds are not placed in the world: every source plays at the listener, unattenuated.
  alDistanceModel(AL_NONE);
  std::unique_ptr<AudioDevice> opened(new AudioDevice(device, context, sampleRate, loopback));
  current_ = opened.get();
  return opened;
}

AudioDevice::~AudioDevice() {
  // Voices go before buffers because OpenAL refuses to delete a buffer that a source still uses.
  // current_ is cleared last, since ReleaseBufferOf deletes only while a device is current.
  AudioSource::ReleaseAllVoices();
  AudioClip::ReleaseAllBuffers();
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(Device(device_));
  if (current_ == this) current_ = nullptr;
}

double AudioDevice::secondsSinceOpen() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - opened_).count();
}

void AudioDevice::Render(std::span<float> stereoOut) {
  if (!loopback_ || stereoOut.size() < 2) return;
#ifndef __EMSCRIPTEN__
  static auto render =
      reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (render) {
    // The call counts frames, not floats: 1024 floats are 512 stereo frames. The last float of an
    // odd-sized span stays untouched.
    render(Device(device_), stereoOut.data(), static_cast<ALCsizei>(stereoOut.size() / 2));
  }
#endif
}

void AudioDevice::SetMasterGain(float gain) {
  // OpenAL rejects a negative gain, so -0.5 is stored and applied as 0, which is silence.
  masterGain_ = gain < 0 ? 0 : gain;
  alListenerf(AL_GAIN, masterGain_);
}

}  // namespace engine
