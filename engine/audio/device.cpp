// AudioDevice and AudioVoice on OpenAL Soft.
//
// Sections: process set-up (backend choice, generated config, capture link),
// device state (open, fallbacks, update, buffers), AudioDevice, AudioVoice.
#include <AL/al.h>
#include <AL/alc.h>
#include <unistd.h>
#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
// The browser's OpenAL has neither the loopback device nor the device clock; their names
// here let the checks at run time (alcIsExtensionPresent) turn both down.
#include <cstdint>
typedef int64_t ALCint64SOFT;
typedef ALCdevice* (*LPALCLOOPBACKOPENDEVICESOFT)(const ALCchar*);
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
typedef void (*LPALCGETINTEGER64VSOFT)(ALCdevice*, ALCenum, ALsizei, ALCint64SOFT*);
#define ALC_FORMAT_CHANNELS_SOFT 0x1990
#define ALC_FORMAT_TYPE_SOFT 0x1991
#define ALC_FLOAT_SOFT 0x1406
#define ALC_STEREO_SOFT 0x1501
#define ALC_DEVICE_CLOCK_SOFT 0x1600
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unordered_map>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_internal.h"
#include "engine/core/log.h"
#include "engine/core/slot_pool.h"

namespace duvetta {

const char* AudioOutputName(AudioOutput output) {
  switch (output) {
    case AudioOutput::Device: return "device";
    case AudioOutput::Null: return "null";
    case AudioOutput::WaveFile: return "wave file";
    case AudioOutput::SilentMixer: return "silent mixer";
    case AudioOutput::None: return "none";
  }
  return "?";
}

namespace {

// The names OpenAL Soft gives the only device of its null and wave backends.
constexpr const char* kNullDeviceName = "No Output";
// Used both to open the capture device and to recognise it afterwards, when Open sets the output.
constexpr const char* kWaveDeviceName = "Wave File Writer";
constexpr int kMixerFrequency = 44100;
// The most frames one render call asks for; the scratch buffer is sized to match.
constexpr int kMixerChunkFrames = 1024;

// ---------------------------------------------------------------------------
// Process set-up. OpenAL Soft reads ALSOFT_DRIVERS and its configuration files
// once, at the first ALC call of the process, and keeps one playback backend
// from then on. The first device we open sets both for the backend it asks for.
// For the wave backend the generated config names a fixed link in a private
// temporary folder as the capture file; each Wave device points the link at
// its own file just before the backend opens it (the backend keeps the opened
// file, so the link can go at once).
class ProcessSetup {
 public:
  // The one instance lives until the process exits, and its destructor then removes the temporary
  // folder.
  static ProcessSetup& Get() {
    static ProcessSetup setup;
    return setup;
  }

  // Before the first open's ALC calls: sets the environment for the backend
  // asked for, has OpenAL read it, then puts the environment back.
  void PrepareOnce(AudioBackend backend) {
    if (prepared_) return;
    prepared_ = true;
    if (backend == AudioBackend::Null) {
      Override("ALSOFT_DRIVERS", "null");
      if (WriteConfig("")) Override("ALSOFT_CONF", conf_.c_str());
    } else if (backend == AudioBackend::Wave && WriteWaveConfig()) {
      Override("ALSOFT_CONF", conf_.c_str());
      Override("ALSOFT_DRIVERS", "wave");
    }
    // A silent or captured mix is the same on every machine: the user's OpenAL settings
    // (~/.alsoftrc, the XDG folders) are not read, and the settings file written here,
    // read last, pins what the mix depends on over the two that OpenAL Soft always reads
    // (/etc/openal/alsoft.conf and alsoft.conf beside the executable).
    if (backend != AudioBackend::Default && !dir_.empty()) {
      Override("HOME", dir_.c_str());
      Override("XDG_CONFIG_HOME", dir_.c_str());
      Override("XDG_CONFIG_DIRS", dir_.c_str());
    }
    if (saved_.empty()) return;
    alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);  // listing the devices has OpenAL read its settings
    for (const SavedVariable& v : saved_) {
      if (v.had)
        setenv(v.name.c_str(), v.value.c_str(), 1);
      else
        unsetenv(v.name.c_str());
    }
    saved_.clear();
    std::error_code ec;
    std::filesystem::remove(conf_, ec);
  }

  // The link's path is stored as the last step of WriteWaveConfig, so having one means the
  // settings were written in full.
  bool WaveConfigured() const { return !link_.empty(); }
  // Why this process cannot capture, when it cannot.
  std::string WaveProblem() const {
    return waveProblem_.empty() ? "capturing needs the first audio device of the process to be a wave output"
                                : waveProblem_;
  }

  bool PointCaptureAt(const std::string& target) {
    if (link_.empty()) return false;
    // symlink fails when the name already exists, so an older link has to go first.
    DropCaptureLink();
    return symlink(target.c_str(), link_.c_str()) == 0;
  }

  void DropCaptureLink() {
    if (!link_.empty()) unlink(link_.c_str());
  }

 private:
  // What Override found, with had telling an unset variable from one that was set but empty.
  struct SavedVariable {
    std::string name;
    bool had = false;
    std::string value;
  };

  ProcessSetup() = default;
  ~ProcessSetup() {
    // An empty path means no folder was ever made.
    if (dir_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void Override(const char* name, const char* value) {
    const char* old = std::getenv(name);
    // The old value is copied before setenv, which may invalidate the text getenv returned.
    saved_.push_back({name, old != nullptr, old ? old : ""});
    setenv(name, value, 1);
  }

  bool WriteWaveConfig() {
    if (!WriteConfig("capture.wav")) {
      waveProblem_ = "cannot write the wave output's settings to a temporary folder";
      return false;
    }
    link_ = dir_ + "/capture.wav";
    return true;
  }

  // Writes the settings OpenAL reads last into a private temporary folder (conf_): the mix's
  // format and every setting that changes what is mixed, at OpenAL's own defaults; with a
  // capture file name, the wave writer's file in that folder.
  bool WriteConfig(const std::string& captureName) {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "duvetta-audio-XXXXXX").string();
    if (ec || !mkdtemp(pattern.data())) return false;
    dir_ = pattern;
    conf_ = dir_ + "/alsoft.conf";
    std::ofstream out(conf_);
    out << "# Written by the game for its silent or captured mix; removed once OpenAL has read it.\n"
           "[general]\nfrequency = 44100\nperiod_size = 1024\nperiods = 3\nsample-type = int16\ndither = false\n"
           "channels = stereo\nstereo-mode = speakers\nhrtf = false\nresampler = linear\ncf_level = 0\n"
           "sources = 256\nslots = 64\nsends = 16\nvolume-adjust = 0\nexcludefx =\ndefault-reverb =\n"
           "output-limiter = true\n[reverb]\nboost = 0\n";
    if (!captureName.empty()) {
      std::string escaped;  // OpenAL expands $NAME in values; $$ is a plain $
      for (char c : dir_ + "/" + captureName) escaped += c == '$' ? std::string("$$") : std::string(1, c);
      out << "[wave]\nfile = " << escaped << "\n";
    }
    out.close();
    if (!out) {
      conf_.clear();
      return false;
    }
    return true;
  }

  bool prepared_ = false;
  std::string dir_, conf_, link_, waveProblem_;
  std::vector<SavedVariable> saved_;
};

// Our record of the context OpenAL has current, null for none. MakeCurrent and Release are the
// places that change it, and a change made elsewhere would leave MakeCurrent skipping a switch it
// needs.
ALCcontext* gCurrentContext = nullptr;

std::string DeviceName(ALCdevice* device) {
  const ALCenum which =
      alcIsExtensionPresent(device, "ALC_ENUMERATE_ALL_EXT") ? ALC_ALL_DEVICES_SPECIFIER : ALC_DEVICE_SPECIFIER;
  const ALCchar* name = alcGetString(device, which);
  return name ? name : "";
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

// ---------------------------------------------------------------------------
// Device state, shared by the device (owner) and its voices (weak).
namespace audio_detail {

// The state as last recorded, not OpenAL's own: a clip that runs out stays Playing until Update,
// or a call to Pause, notices that its source has stopped.
enum class VoiceState { Stopped, Playing, Paused };

// Holds a voice's settings apart from OpenAL, so they can be set and read back even when there is
// no source to apply them to.
struct VoiceSlot {
  ALuint source = 0;  // 0 when the device has no output or had no source left
  AudioClip clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  float pendingTime = 0;  // start offset for the next Play, set while stopped
  VoiceState state = VoiceState::Stopped;
};

struct VoiceId {
  uint32_t index = 0;
  uint32_t generation = 0;
};

// A null context means there is no output, and calls then only change the stored values. A
// non-null render function means the silent mixer is in use and time passes only through Update.
struct DeviceState {
  AudioOutput output = AudioOutput::None;
  bool closed = false;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  // Stays null where the device has no clock extension, and MixedSeconds then returns 0.
  LPALCGETINTEGER64VSOFT getInteger64 = nullptr;

  // The main-thread mixer (null output and silent fallback) renders into scratch, on the
  // clock Update is given.
  LPALCRENDERSAMPLESSOFT render = nullptr;
  std::vector<float> scratch;
  double mixClock = 0;  // seconds Update was asked to mix
  uint64_t framesRendered = 0;

  float masterVolume = 1;
  bool muted = false;

  SlotPool<VoiceSlot, VoiceId> voices;

  // The weak pointer keeps the cache from holding a clip's samples in memory, and shows when the
  // address used as the key no longer belongs to the same clip.
  struct CachedBuffer {
    std::weak_ptr<const ClipData> data;
    ALuint buffer = 0;
  };
  std::unordered_map<const ClipData*, CachedBuffer> buffers;

  ~DeviceState() { Release(); }

  void Open(AudioBackend backend, const std::string& waveFile);
  bool OpenSilentMixer();
  void Release();
  bool MakeCurrent();
  void ApplyListenerGain();
  void Mix(double seconds);
  void Update(double seconds);
  ALuint BufferFor(const AudioClip& clip);

  VoiceSlot* Find(uint32_t index, uint32_t generation) { return voices.Get({index, generation}); }
  VoiceId AddVoice();
  void FreeVoice(uint32_t index, uint32_t generation);
};

void DeviceState::Open(AudioBackend backend, const std::string& waveFile) {
  ProcessSetup& process = ProcessSetup::Get();
  process.PrepareOnce(backend);
  std::string problem;  // why the asked-for output could not be had
  switch (backend) {
    case AudioBackend::Default:
      if (process.WaveConfigured()) break;  // the process captures; other devices are silent
      device = alcOpenDevice(nullptr);
      if (!device) {
        problem = "no sound device could be opened";
      } else if (DeviceName(device) == kNullDeviceName) {
        alcCloseDevice(device);  // silent anyway: mix on the game's clock instead of OpenAL's thread
        device = nullptr;
      }
      break;
    case AudioBackend::Null: break;  // mixed on the main thread
    case AudioBackend::Wave: {
      std::error_code ec;
      const std::string target = waveFile.empty() ? "" : std::filesystem::absolute(waveFile, ec).string();
      if (waveFile.empty())
        problem = "a wave output needs a file name";
      else if (!process.WaveConfigured())
        problem = "cannot capture to " + Quoted(waveFile) + ": " + process.WaveProblem();
      else if (ec || !process.PointCaptureAt(target))
        problem = "cannot prepare the capture to " + Quoted(waveFile);
      else if (!(device = alcOpenDevice(kWaveDeviceName)))
        problem = "cannot open the wave output " + Quoted(waveFile);
      break;
    }
  }
  if (device) {
    context = alcCreateContext(device, nullptr);
    if (!context) {
      alcCloseDevice(device);
      device = nullptr;
      problem = "cannot start the OpenAL mixer";
    }
  }
  if (device) output = DeviceName(device) == kWaveDeviceName ? AudioOutput::WaveFile : AudioOutput::Device;
  process.DropCaptureLink();

  if (!device) {
    if (OpenSilentMixer())
      output = problem.empty() ? AudioOutput::Null : AudioOutput::SilentMixer;
    else if (problem.empty())
      problem = "OpenAL cannot mix without an output device here";
  }
  if (!problem.empty())
    Log::Warning("audio: " + problem +
                 (output == AudioOutput::SilentMixer ? "; mixing silently instead" : "; sound is off"));
  if (!device) return;
  if (alcIsExtensionPresent(device, "ALC_SOFT_device_clock"))
    getInteger64 = reinterpret_cast<LPALCGETINTEGER64VSOFT>(alcGetProcAddress(device, "alcGetInteger64vSOFT"));
  ApplyListenerGain();
}

bool DeviceState::OpenSilentMixer() {
  if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
  auto openLoopback =
      reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  if (!openLoopback || !render || !(device = openLoopback(nullptr))) {
    render = nullptr;
    return false;
  }
  const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                               ALC_STEREO_SOFT,
                               ALC_FORMAT_TYPE_SOFT,
                               ALC_FLOAT_SOFT,
                               ALC_FREQUENCY,
                               kMixerFrequency,
                               0};
  context = alcCreateContext(device, attributes);
  if (!context) {
    alcCloseDevice(device);
    device = nullptr;
    render = nullptr;
    return false;
  }
  scratch.resize(size_t(kMixerChunkFrames) * 2);
  return true;
}

// The order matters: OpenAL won't delete a buffer still attached to a source, so sources go first,
// then buffers, the context and the device. Everything is reset along the way, so the destructor
// can run this again after Close.
void DeviceState::Release() {
  if (context && MakeCurrent()) {
    voices.ForEach([](VoiceId, VoiceSlot& s) {
      if (!s.source) return;
      alSourceStop(s.source);
      alDeleteSources(1, &s.source);
    });
    voices.Clear();  // drops the clips, so every buffer is detached and unreferenced
    for (auto& [key, cached] : buffers) alDeleteBuffers(1, &cached.buffer);
  }
  // Repeated for the case where the context was missing or could not be made current; with the
  // slots gone, voices still held elsewhere turn invalid.
  voices.Clear();
  buffers.clear();
  if (context) {
    // The context is released before it is destroyed, and the record is cleared so that it never
    // names a dead one.
    if (gCurrentContext == context) {
      alcMakeContextCurrent(nullptr);
      gCurrentContext = nullptr;
    }
    alcDestroyContext(context);
    context = nullptr;
  }
  if (device) {
    alcCloseDevice(device);
    device = nullptr;
  }
  render = nullptr;
  output = AudioOutput::None;
}

// OpenAL calls act on whichever context is current, so with several devices this has to succeed
// before any of them. It switches only when another context was current.
bool DeviceState::MakeCurrent() {
  if (!context) return false;
  if (gCurrentContext != context) {
    if (!alcMakeContextCurrent(context)) return false;
    gCurrentContext = context;
  }
  return true;
}

void DeviceState::ApplyListenerGain() {
  // Muting sets the gain to 0 but leaves masterVolume alone, so unmuting brings the old level
  // back.
  if (MakeCurrent()) alListenerf(AL_GAIN, muted ? 0.0f : masterVolume);
}

// The frames due are counted from the sum of all the seconds asked for, so frames of any
// length add up to the same samples, on every machine.
void DeviceState::Mix(double seconds) {
  // Zero or negative time adds nothing, so a paused game renders no frames and its voices stand
  // still.
  if (seconds > 0) mixClock += seconds;
  // Rounding the running total keeps errors from piling up: ten steps of 0.001 s give 441 frames,
  // where rounding each step's 44.1 would give 440.
  const auto target = uint64_t(std::llround(mixClock * kMixerFrequency));
  while (framesRendered < target) {
    // A step of 0.1 s is 4410 frames, rendered as four chunks of 1024 and one of 314.
    const auto frames = ALCsizei(std::min<uint64_t>(target - framesRendered, kMixerChunkFrames));
    render(device, scratch.data(), frames);
    framesRendered += uint64_t(frames);
  }
}

void DeviceState::Update(double seconds) {
  if (!context) return;
  // Mixing comes before the check below, so a voice that ends within this step is marked Stopped
  // in the same call.
  if (render) Mix(seconds);
  if (!MakeCurrent()) return;
  voices.ForEach([](VoiceId, VoiceSlot& s) {
    if (!s.source || s.state != VoiceState::Playing) return;
    // Starts as stopped, so a query that fails counts as ended.
    ALint state = AL_STOPPED;
    alGetSourcei(s.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING && state != AL_PAUSED) s.state = VoiceState::Stopped;
  });
  for (auto it = buffers.begin(); it != buffers.end();) {
    // Expired means that no clip, and so no voice slot, holds these samples any longer.
    if (it->second.data.expired()) {
      alDeleteBuffers(1, &it->second.buffer);
      it = buffers.erase(it);
    } else {
      ++it;
    }
  }
}

// Gives all voices that play the same clip data one shared OpenAL buffer, filled on first use. The
// result is 0 for an empty clip or when the context can't be made current.
ALuint DeviceState::BufferFor(const AudioClip& clip) {
  if (clip.IsEmpty() || !MakeCurrent()) return 0;
  const ClipData* key = clip.data_.get();
  if (auto it = buffers.find(key); it != buffers.end()) {
    // The address alone is not enough: a new clip may have been allocated where a freed one was,
    // and then the old buffer holds the wrong sound.
    if (it->second.data.lock() == clip.data_) return it->second.buffer;
    alDeleteBuffers(1, &it->second.buffer);  // an expired clip whose memory was reused
    buffers.erase(it);
  }
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  const auto samples = clip.Samples();
  if (alGetError() == AL_NO_ERROR)
    alBufferData(buffer, format, samples.data(), ALsizei(samples.size_bytes()), clip.Frequency());
  if (alGetError() != AL_NO_ERROR) {
    Log::Error("audio: cannot hand clip " + Quoted(clip.Name()) + " to OpenAL; it stays silent");
    if (buffer) alDeleteBuffers(1, &buffer);
    return 0;
  }
  buffers[key] = {clip.data_, buffer};
  return buffer;
}

// The slot is made even with no output or no free source. Such a voice is valid and keeps its
// settings but makes no sound.
VoiceId DeviceState::AddVoice() {
  const VoiceId id = voices.Create();
  VoiceSlot& s = *voices.Get(id);
  if (MakeCurrent()) {
    // Clears any earlier error, so the check below sees only this call's.
    alGetError();
    alGenSources(1, &s.source);
    if (alGetError() != AL_NO_ERROR) {
      s.source = 0;
      Log::Error("audio: no OpenAL source left for a new voice; it stays silent");
    } else {
      alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);  // voices are not placed in the world
      alSource3f(s.source, AL_POSITION, 0, 0, 0);
      alSourcef(s.source, AL_ROLLOFF_FACTOR, 0);
    }
  }
  return id;
}

// An id whose slot is already gone is ignored. The clip's buffer stays in the cache until an
// Update finds its data expired.
void DeviceState::FreeVoice(uint32_t index, uint32_t generation) {
  VoiceSlot* s = Find(index, generation);
  if (!s) return;
  if (s->source && MakeCurrent()) {
    alSourceStop(s->source);
    alDeleteSources(1, &s->source);
  }
  voices.Destroy({index, generation});
}

}  // namespace audio_detail

using audio_detail::DeviceState;
using audio_detail::VoiceSlot;
using audio_detail::VoiceState;

// ---------------------------------------------------------------------------
// AudioDevice

AudioDevice::AudioDevice(AudioBackend backend, const std::string& waveFile) : state_(std::make_shared<DeviceState>()) {
  state_->Open(backend, waveFile);
}

// Closes explicitly instead of leaving it to the shared state's destructor, so the output is
// released here.
AudioDevice::~AudioDevice() { Close(); }
AudioDevice::AudioDevice(AudioDevice&&) noexcept = default;
AudioDevice& AudioDevice::operator=(AudioDevice&& other) noexcept {
  if (this != &other) {
    Close();
    // This device's old output is closed first; the other is left without state, which the methods
    // here treat as no device.
    state_ = std::move(other.state_);
  }
  return *this;
}

void AudioDevice::Close() {
  if (!state_ || state_->closed) return;
  // Logged before Release, which clears both the voice count and the output.
  if (state_->voices.Alive() > 0)
    Log::Info("audio: closing the " + std::string(AudioOutputName(state_->output)) + " output with " +
              std::to_string(state_->voices.Alive()) + " voice(s) alive; they are silent from now on");
  state_->Release();
  // Kept apart from having no context: a device that found no output still hands out voices, a
  // closed one does not.
  state_->closed = true;
}

AudioOutput AudioDevice::Output() const { return state_ ? state_->output : AudioOutput::None; }

void AudioDevice::Update(double seconds) {
  if (state_) state_->Update(seconds);
}

bool AudioDevice::MixesOnUpdate() const { return state_ && state_->render; }

// On the silent mixer this is the time actually rendered: 22050 frames give 0.5 s. Otherwise it is
// the device's own clock, converted from nanoseconds.
double AudioDevice::MixedSeconds() const {
  if (!state_ || !state_->device) return 0;
  if (state_->render) return double(state_->framesRendered) / kMixerFrequency;
  if (!state_->getInteger64) return 0;
  ALCint64SOFT nanoseconds = 0;
  state_->getInteger64(state_->device, ALC_DEVICE_CLOCK_SOFT, 1, &nanoseconds);
  return double(nanoseconds) * 1e-9;
}

void AudioDevice::SetMasterVolume(float volume) {
  if (!state_) return;
  state_->masterVolume = std::clamp(volume, 0.0f, 1.0f);
  state_->ApplyListenerGain();
}
float AudioDevice::MasterVolume() const { return state_ ? state_->masterVolume : 1.0f; }

void AudioDevice::SetMuted(bool muted) {
  if (!state_) return;
  state_->muted = muted;
  state_->ApplyListenerGain();
}
bool AudioDevice::IsMuted() const { return state_ && state_->muted; }

AudioVoice AudioDevice::CreateVoice() {
  if (!state_ || state_->closed) return {};
  const audio_detail::VoiceId id = state_->AddVoice();
  return AudioVoice(state_, id.index, id.generation);
}

int AudioDevice::VoiceCount() const { return state_ ? state_->voices.Alive() : 0; }

// ---------------------------------------------------------------------------
// AudioVoice

namespace {

// A voice's slot with its device kept alive for the length of one call.
struct Bound {
  std::shared_ptr<DeviceState> device;
  VoiceSlot* slot = nullptr;
  explicit operator bool() const { return slot != nullptr; }
  // True when OpenAL calls on the slot's source may be made now.
  bool Live() const { return slot->source && device->MakeCurrent(); }
};

// The slot is null when the device is gone, or when it has no voice with this index and
// generation.
Bound Bind(const std::weak_ptr<DeviceState>& weak, uint32_t index, uint32_t generation) {
  Bound b{weak.lock()};
  if (b.device) b.slot = b.device->Find(index, generation);
  return b;
}

}  // namespace

AudioVoice::~AudioVoice() {
  if (auto device = device_.lock()) device->FreeVoice(index_, generation_);
}

AudioVoice::AudioVoice(AudioVoice&& other) noexcept
    : device_(std::move(other.device_)), index_(other.index_), generation_(other.generation_) {
  // The moved-from voice must let go of the device, or its destructor would free the slot this one
  // now uses.
  other.device_.reset();
}

AudioVoice& AudioVoice::operator=(AudioVoice&& other) noexcept {
  if (this != &other) {
    // Frees this voice's own slot first; once its index is overwritten nothing could reach it.
    if (auto device = device_.lock()) device->FreeVoice(index_, generation_);
    device_ = std::move(other.device_);
    index_ = other.index_;
    generation_ = other.generation_;
    other.device_.reset();
  }
  return *this;
}

bool AudioVoice::IsValid() const { return bool(Bind(device_, index_, generation_)); }

void AudioVoice::SetClip(const AudioClip& clip) {
  Bound b = Bind(device_, index_, generation_);
  if (!b) return;
  VoiceSlot& s = *b.slot;
  s.state = VoiceState::Stopped;
  s.pendingTime = 0;
  if (!b.Live()) {
    s.clip = clip;
    return;
  }
  // OpenAL refuses a new buffer on a source that is playing or paused, so the source is stopped
  // first.
  alSourceStop(s.source);
  const ALuint buffer = b.device->BufferFor(clip);
  alSourcei(s.source, AL_BUFFER, ALint(buffer));
  // Stored after the old buffer is detached, so the old clip's data lives until then. With no
  // buffer the slot gets an empty clip, and Play returns early.
  s.clip = buffer ? clip : AudioClip();
}

AudioClip AudioVoice::Clip() const {
  Bound b = Bind(device_, index_, generation_);
  return b ? b.slot->clip : AudioClip();
}

void AudioVoice::SetVolume(float volume) {
  Bound b = Bind(device_, index_, generation_);
  if (!b) return;
  b.slot->volume = std::clamp(volume, 0.0f, 1.0f);
  if (b.Live()) alSourcef(b.slot->source, AL_GAIN, b.slot->volume);
}
float AudioVoice::Volume() const {
  Bound b = Bind(device_, index_, generation_);
  return b ? b.slot->volume : 1.0f;
}

void AudioVoice::SetPitch(float pitch) {
  Bound b = Bind(device_, index_, generation_);
  if (!b) return;
  // The stored value is the clamped one, so Pitch gives back 8 after a request for 10, and 0 after
  // -1.
  b.slot->pitch = std::clamp(pitch, 0.0f, 8.0f);
  if (b.Live()) alSourcef(b.slot->source, AL_PITCH, b.slot->pitch);
}
float AudioVoice::Pitch() const {
  Bound b = Bind(device_, index_, generation_);
  return b ? b.slot->pitch : 1.0f;
}

void AudioVoice::SetLoop(bool loop) {
  Bound b = Bind(device_, index_, generation_);
  if (!b) return;
  b.slot->loop = loop;
  if (b.Live()) alSourcei(b.slot->source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}
bool AudioVoice::Loop() const {
  Bound b = Bind(device_, index_, generation_);
  return b && b.slot->loop;
}

void AudioVoice::Play() {
  Bound b = Bind(device_, index_, generation_);
  // With no clip or no live source the state is left alone, so a silent voice doesn't report that
  // it is playing.
  if (!b || b.slot->clip.IsEmpty() || !b.Live()) return;
  VoiceSlot& s = *b.slot;
  // Playing a paused source would resume it; stopping it first makes every Play start afresh, at
  // the beginning or at the pending time.
  alSourceStop(s.source);
  if (s.pendingTime > 0) alSourcef(s.source, AL_SEC_OFFSET, s.pendingTime);
  alSourcePlay(s.source);
  // The start offset serves one Play only.
  s.pendingTime = 0;
  s.state = VoiceState::Playing;
}

void AudioVoice::Stop() {
  Bound b = Bind(device_, index_, generation_);
  if (!b) return;
  // The recorded state is reset below even when there is no source to stop.
  if (b.Live()) alSourceStop(b.slot->source);
  b.slot->state = VoiceState::Stopped;
  b.slot->pendingTime = 0;
}

void AudioVoice::Pause() {
  Bound b = Bind(device_, index_, generation_);
  if (!b || b.slot->state != VoiceState::Playing || !b.Live()) return;
  VoiceSlot& s = *b.slot;
  // Asks OpenAL instead of trusting the recorded state, so a voice that has already ended is not
  // marked Paused and later restarted by UnPause.
  ALint state = AL_STOPPED;
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) {  // it ended before this frame's Update saw it
    s.state = VoiceState::Stopped;
    return;
  }
  alSourcePause(s.source);
  s.state = VoiceState::Paused;
}

void AudioVoice::UnPause() {
  Bound b = Bind(device_, index_, generation_);
  // Only a paused voice goes on: the same call on a stopped source would start the clip from the
  // beginning.
  if (!b || b.slot->state != VoiceState::Paused || !b.Live()) return;
  alSourcePlay(b.slot->source);
  b.slot->state = VoiceState::Playing;
}

bool AudioVoice::IsPlaying() const {
  Bound b = Bind(device_, index_, generation_);
  // Reads the recorded state, so a voice that reaches its end between two Updates still counts as
  // playing until the next one.
  return b && b.slot->state == VoiceState::Playing;
}

bool AudioVoice::IsPaused() const {
  Bound b = Bind(device_, index_, generation_);
  return b && b.slot->state == VoiceState::Paused;
}

float AudioVoice::Time() const {
  Bound b = Bind(device_, index_, generation_);
  if (!b) return 0;
  // While stopped, this is the offset the next Play will start from, usually 0.
  if (b.slot->state == VoiceState::Stopped || !b.Live()) return b.slot->pendingTime;
  ALfloat seconds = 0;
  alGetSourcef(b.slot->source, AL_SEC_OFFSET, &seconds);
  return seconds;
}

void AudioVoice::SetTime(float seconds) {
  Bound b = Bind(device_, index_, generation_);
  if (!b) return;
  VoiceSlot& s = *b.slot;
  // The latest position is the start of the last frame, since an offset past the end is an error
  // to OpenAL. For 44100 frames at 44100 Hz that is 44099 / 44100, just under 1 second.
  const float lastFrame = s.clip.IsEmpty() ? 0.0f : float(double(s.clip.Frames() - 1) / s.clip.Frequency());
  seconds = std::clamp(seconds, 0.0f, lastFrame);
  if (s.state == VoiceState::Stopped || !b.Live()) {
    // Kept for the next Play, which applies it once.
    s.pendingTime = seconds;
    return;
  }
  alSourcef(s.source, AL_SEC_OFFSET, seconds);
}

}  // namespace duvetta
