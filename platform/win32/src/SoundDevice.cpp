// The audio device through SDL: a callback copies the current sound, converted once to the
// device format, and wraps around for a looping sound.
#include "SdlLibrary.h"
#include "SoundDevice.h"

#include <cerrno>
#include <cstdio>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace host::sound_device {

namespace {

// One per process; a non-zero `id` means opened, and `failed` makes every later Open return false
// without trying again or telling the user once more.
struct Device {
    std::mutex mutex; // guards opening
    SDL_AudioDeviceID id = 0;
    SDL_AudioSpec spec{};
    bool failed = false;
    // Read by the callback under SDL's device lock.
    std::vector<Uint8> samples;
    std::size_t position = 0;
    std::atomic<bool> loop{false};
    std::atomic<bool> playing{false};
};

Device& TheDevice()
{
    static Device* device = new Device; // the callback thread may outlive static destructors
    return *device;
}

// Runs on SDL's audio thread: copies from `position`, rewinds for a loop and otherwise stops at
// the end, then pads with the device's silence; e.g. 1500 bytes left of a non-looping sound and
// 4096 asked gives 1500 copied and 2596 silent.
void Callback(void* user, Uint8* stream, int length)
{
    auto& device = *static_cast<Device*>(user);
    std::size_t want = static_cast<std::size_t>(length), done = 0;
    while (done < want && device.playing) {
        std::size_t left = device.samples.size() - device.position;
        std::size_t n = std::min(left, want - done);
        std::memcpy(stream + done, device.samples.data() + device.position, n);
        done += n;
        device.position += n;
        if (device.position >= device.samples.size()) {
            // The emptiness test keeps a loop over no samples from spinning with nothing copied.
            if (device.loop && !device.samples.empty())
                device.position = 0;
            else
                device.playing = false;
        }
    }
    std::memset(stream + done, device.spec.silence, want - done);
}

// SDL's entry points, once Open has loaded them.
const sdl::Api& Sdl()
{
    // Valid only after Open has succeeded; before that the pointer may be null.
    return *sdl::Load();
}

// Without an audio device the program goes on silently; its user is told so, once.
void SayOnceSoundIsOff(const std::string& why)
{
    std::fprintf(stderr, "%s: sound is off: no audio device could be opened%s%s%s.\n", program_invocation_short_name,
                 why.empty() ? "" : " (", why.c_str(), why.empty() ? "" : ")");
}

// Under `mutex`: loads SDL, silences the sound library before the audio subsystem probes devices,
// asks for 44.1 kHz 16-bit stereo and takes whatever `spec` SDL grants, then unpauses so the
// callback runs, giving silence while nothing plays.
bool Open(Device& device)
{
    std::lock_guard lock(device.mutex);
    if (device.id)
        return true;
    if (device.failed)
        return false;
    std::string why;
    const sdl::Api* api = sdl::Load(&why);
    bool started = false;
    if (api) {
        sdl::QuietAudioErrors();
        started = api->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (!started)
            why = api->SDL_GetError();
    }
    if (!started) {
        device.failed = true;
        SayOnceSoundIsOff(why);
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    want.userdata = &device;
    device.id = Sdl().SDL_OpenAudioDevice(nullptr, 0, &want, &device.spec, 0);
    if (!device.id) {
        SayOnceSoundIsOff(Sdl().SDL_GetError());
        Sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device.failed = true;
        return false;
    }
    Sdl().SDL_PauseAudioDevice(device.id, 0);
    return true;
}

} // namespace

bool Start(const WaveFormat& format, const BYTE* data, std::uint32_t bytes, bool loop)
{
    Device& device = TheDevice();
    if (!Open(device))
        return false;
    SDL_AudioCVT cvt;
    // An 8-bit WAVE is unsigned and a 16-bit one signed little-endian; the target is the granted
    // spec, not the requested one.
    if (Sdl().SDL_BuildAudioCVT(&cvt, format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB, Uint8(format.channels),
                          int(format.samplesPerSec), device.spec.format, device.spec.channels, device.spec.freq) < 0)
        return false;
    // SDL converts in place and may need len_mult times the input; a multiplier below 1 is taken
    // as 1.
    std::vector<Uint8> converted(std::size_t(bytes) * std::max(cvt.len_mult, 1));
    std::memcpy(converted.data(), data, bytes);
    cvt.len = int(bytes);
    cvt.buf = converted.data();
    if (cvt.needed && Sdl().SDL_ConvertAudio(&cvt) != 0)
        return false;
    converted.resize(cvt.needed ? std::size_t(cvt.len_cvt) : bytes);
    // Swapped under SDL's device lock so the callback never sees samples, position and flags from
    // two different sounds.
    Sdl().SDL_LockAudioDevice(device.id);
    device.samples = std::move(converted);
    device.position = 0;
    device.loop = loop;
    device.playing = !device.samples.empty();
    Sdl().SDL_UnlockAudioDevice(device.id);
    return true;
}

// Nothing to stop before the device was opened.
void Stop()
{
    Device& device = TheDevice();
    if (!device.id)
        return;
    Sdl().SDL_LockAudioDevice(device.id);
    device.playing = false;
    device.loop = false;
    Sdl().SDL_UnlockAudioDevice(device.id);
}

bool Playing()
{
    return TheDevice().playing;
}

void WaitUntilDone()
{
    Device& device = TheDevice();
    // Polls every 5 ms; returns at once for a looping sound, which would never end.
    while (device.playing && !device.loop)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace host::sound_device
