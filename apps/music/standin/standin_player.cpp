// A stand-in for the device's outside music player, for hosts without it:
// installed as "/usr/kavlon/bin/mplayer" it takes the music service's
// command line, decodes and plays one file with SDL2_mixer and keeps the
// player's files in "/tmp/kavlon_music/":
//   "cmd"         FIFO of command lines: "pause", "play", "seek MS", "volume N"
//   "status"      JSON status, replaced (temporary file and rename) on every
//                 change and at least every 200 ms
//   "wave_s16le"  the latest 8192 output samples, mono, 48 kHz, signed 16-bit
//                 little-endian, in time order (16384 bytes, rewritten in place)
// It ends when the track ends, or on SIGTERM, writing a last status.
// Audio goes to SDL's driver (SDL_AUDIODRIVER=dummy where there is none).
#include <SDL.h>
#include <SDL_mixer.h>
#include <cjson/cJSON.h>
#include <errno.h>
#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <string>

#include "standin/commandfifo.h"
#include "statora/system_state.h"

namespace {

constexpr char kFolder[] = "/tmp/kavlon_music";
constexpr char kCmdFifo[] = "/tmp/kavlon_music/cmd";
constexpr char kStatusFile[] = "/tmp/kavlon_music/status";
constexpr char kTapFile[] = "/tmp/kavlon_music/wave_s16le";

constexpr int kRate = 48000;
constexpr int kChannels = 2;
constexpr int kChunkFrames = 1024;
constexpr size_t kTapSamples = 8192;
constexpr int kLoopMs = 20;
constexpr int kStatusEveryMs = 200;

// The last kTapSamples mono samples the mixer put out, filled from SDL's
// audio thread.
class Tap {
public:
    void add(const Sint16* frames, size_t count) {
        std::lock_guard<std::mutex> guard(lock_);
        for (size_t i = 0; i < count; ++i) {
            const int mono = (frames[2 * i] + frames[2 * i + 1]) / 2;
            ring_[next_] = static_cast<Sint16>(mono);
            next_ = (next_ + 1) % kTapSamples;
        }
    }
    void clear() {
        std::lock_guard<std::mutex> guard(lock_);
        ring_.fill(0);
    }
    // Oldest first, little-endian.
    void copyOut(unsigned char* out) {
        std::lock_guard<std::mutex> guard(lock_);
        for (size_t i = 0; i < kTapSamples; ++i) {
            const auto sample = static_cast<Uint16>(ring_[(next_ + i) % kTapSamples]);
            out[2 * i] = static_cast<unsigned char>(sample & 0xFF);
            out[2 * i + 1] = static_cast<unsigned char>(sample >> 8);
        }
    }

private:
    std::mutex lock_;
    std::array<Sint16, kTapSamples> ring_{};
    size_t next_ = 0;
};

void tapPostMix(void* udata, Uint8* stream, int len) {
    static_cast<Tap*>(udata)->add(reinterpret_cast<const Sint16*>(stream),
                                  static_cast<size_t>(len) / (sizeof(Sint16) * kChannels));
}

struct Options {
    std::string file;
    int volume = 100;
};

// The music service's command line: "-volume N" and the file are used; the
// other options ("-ao", "-format" and "-softvol-max" with a value,
// "-novideo", "-softvol", anything else beginning with "-") are accepted.
bool parseOptions(int argc, char** argv, Options* options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-volume" || arg == "-ao" || arg == "-format" || arg == "-softvol-max") {
            if (i + 1 >= argc)
                return false;
            if (arg == "-volume")
                options->volume = std::clamp(atoi(argv[i + 1]), 0, 100);
            ++i;
        } else if (arg.size() > 1 && arg[0] == '-') {
            continue;
        } else if (options->file.empty()) {
            options->file = arg;
        }
    }
    return !options->file.empty();
}

class Player {
public:
    Player(Mix_Music* music, const Options& options)
        : music_(music), file_(options.file), volume_(options.volume) {
        duration_ = Mix_MusicDuration(music);
        title_ = Mix_GetMusicTitleTag(music);
        artist_ = Mix_GetMusicArtistTag(music);
        album_ = Mix_GetMusicAlbumTag(music);
    }

    bool start() {
        Mix_VolumeMusic(volume_ * MIX_MAX_VOLUME / 100);
        Mix_SetPostMix(tapPostMix, &tap_);
        openTap();
        commands_.open(kCmdFifo);
        if (Mix_PlayMusic(music_, 1) != 0) {
            fprintf(stderr, "cannot play %s: %s\n", file_.c_str(), Mix_GetError());
            return false;
        }
        writeStatus();
        return true;
    }

    // Until the track ends or a stop signal comes.
    void run() {
        long long lastStatus = standin::nowMs();
        while (!standin::stopRequested()) {
            if (commands_.wait(kLoopMs))
                commands_.readLines([this](const std::string& line) { changed_ |= command(line); });
            if (!Mix_PlayingMusic()) {
                ended_ = true;
                break;
            }
            writeTap();
            if (changed_ || standin::nowMs() - lastStatus >= kStatusEveryMs) {
                writeStatus();
                lastStatus = standin::nowMs();
                changed_ = false;
            }
        }
    }

    // The last status, unless playing never began.
    void finish(bool started) {
        Mix_SetPostMix(nullptr, nullptr);
        Mix_HaltMusic();
        stopped_ = true;
        tap_.clear();
        writeTap();
        if (started)
            writeStatus();
        commands_.close();
        if (tapFd_ >= 0)
            close(tapFd_);
    }

private:
    // Sized once, then only rewritten in place, so that a reader that maps
    // it never sees it shrink.
    void openTap() {
        tapFd_ = open(kTapFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
        struct stat st;
        if (tapFd_ >= 0 && fstat(tapFd_, &st) == 0 && st.st_size != kTapBytes &&
            ftruncate(tapFd_, kTapBytes) != 0) {
            fprintf(stderr, "cannot size %s: %s\n", kTapFile, strerror(errno));
        }
        writeTap();
    }

    void writeTap() {
        if (tapFd_ < 0)
            return;
        std::array<unsigned char, kTapBytes> bytes{};
        if (!paused_ && !stopped_)
            tap_.copyOut(bytes.data());
        if (pwrite(tapFd_, bytes.data(), bytes.size(), 0) != static_cast<ssize_t>(bytes.size()))
            fprintf(stderr, "cannot write %s\n", kTapFile);
    }

    bool command(const std::string& line) {
        long value = 0;
        if (line == "pause") {
            if (paused_)
                return false;
            Mix_PauseMusic();
            paused_ = true;
            tap_.clear();
        } else if (line == "play") {
            if (!paused_)
                return false;
            Mix_ResumeMusic();
            paused_ = false;
        } else if (line.rfind("seek ", 0) == 0 && standin::wholeNumber(line.c_str() + 5, &value)) {
            const double end = duration_ > 0 ? duration_ : 0;
            const double target = std::clamp(static_cast<double>(value) / 1000.0, 0.0, end);
            if (Mix_SetMusicPosition(target) != 0)
                fprintf(stderr, "cannot seek to %.3f s: %s\n", target, Mix_GetError());
        } else if (line.rfind("volume ", 0) == 0 && standin::wholeNumber(line.c_str() + 7, &value)) {
            volume_ = static_cast<int>(std::clamp(value, 0L, 100L));
            Mix_VolumeMusic(volume_ * MIX_MAX_VOLUME / 100);
        } else {
            return false;
        }
        return true;
    }

    void writeStatus() {
        double position = ended_ ? duration_ : Mix_GetMusicPosition(music_);
        if (position < 0)
            position = 0;
        cJSON* status = cJSON_CreateObject();
        if (!status)
            return;
        cJSON_AddStringToObject(status, "filename", file_.c_str());
        cJSON_AddStringToObject(status, "status", stopped_ ? "stopped" : paused_ ? "paused" : "playing");
        cJSON_AddNumberToObject(status, "duration", duration_ > 0 ? floor(duration_ + 0.5) : 0);
        cJSON_AddNumberToObject(status, "position", floor(position));
        cJSON_AddNumberToObject(status, "volume", volume_);
        cJSON_AddNumberToObject(status, "audiotrack", 0);
        cJSON_AddStringToObject(status, "title", title_.c_str());
        cJSON_AddStringToObject(status, "artist", artist_.c_str());
        cJSON_AddStringToObject(status, "album", album_.c_str());
        for (const char* empty : {"year", "comment", "track", "genre"})
            cJSON_AddStringToObject(status, empty, "");
        if (char* text = cJSON_Print(status)) {
            if (statora::replaceFile(kStatusFile, text) != 0)
                fprintf(stderr, "cannot write %s: %s\n", kStatusFile, strerror(errno));
            cJSON_free(text);
        }
        cJSON_Delete(status);
    }

    static constexpr long kTapBytes = kTapSamples * sizeof(Sint16);

    Mix_Music* music_;
    std::string file_;
    int volume_;
    double duration_ = 0;
    std::string title_, artist_, album_;
    Tap tap_;
    standin::CommandFifo commands_;
    int tapFd_ = -1;
    bool paused_ = false;
    bool stopped_ = false;
    bool ended_ = false;
    bool changed_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        fprintf(stderr, "usage: %s [-volume 0..100] [options] FILE\n", argv[0]);
        return 2;
    }
    // SIGTERM and SIGINT are this program's own: SDL installs no handlers.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    standin::catchStopSignals();

    if (SDL_Init(SDL_INIT_AUDIO) != 0) {
        fprintf(stderr, "no audio: %s\n", SDL_GetError());
        return 1;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_FLAC | MIX_INIT_OGG);
    int status = 1;
    // The tap and the spectrum assume 48 kHz, 16 bits: no other format.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16LSB, kChannels, kChunkFrames, nullptr, 0) != 0) {
        fprintf(stderr, "cannot open audio: %s\n", Mix_GetError());
    } else {
        // The kind of file is told by its content, not its name. The file
        // stays ours to close, also when the decoder refuses it.
        SDL_RWops* file = SDL_RWFromFile(options.file.c_str(), "rb");
        Mix_Music* music = file ? Mix_LoadMUS_RW(file, 0) : nullptr;
        if (music) {
            mkdir(kFolder, 0777);
            Player player(music, options);
            const bool started = player.start();
            if (started) {
                player.run();
                status = 0;
            }
            player.finish(started);
            Mix_FreeMusic(music);
        } else {
            fprintf(stderr, "cannot open %s: %s\n", options.file.c_str(), Mix_GetError());
        }
        if (file)
            SDL_RWclose(file);
        Mix_CloseAudio();
    }
    Mix_Quit();
    SDL_Quit();
    return status;
}

#if defined(__SANITIZE_ADDRESS__)
// SDL2_mixer's FLAC decoder leaks what it allocated for a file it refuses;
// the sanitizer build reports nothing of SDL2_mixer's (whole call stacks
// show that an allocation is its).
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libSDL2_mixer-2.0.so\n";
}
#endif
