// The outside streaming client "moonlight", found on the search path: the
// argument vectors of its four uses (pairing, listing, unpairing, a stream),
// the readers of its output, and the children the main window runs,
// stopped by their process id from any thread. No shell ever reads an
// argument: the host address and the app name reach the client as single
// arguments whatever they hold.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <statora/process.h>

namespace farglass {

inline constexpr const char* kClient = "moonlight";

// What the client prints while pairing.
inline constexpr std::string_view kPinPrompt = "Please enter the following PIN on the target PC: ";
inline constexpr std::string_view kPaired = "Succesfully paired";
inline constexpr std::string_view kPairFailed = "Failed to pair to server: ";
inline constexpr std::string_view kAlreadyPaired = "Already paired";

// text without blanks, line feeds, carriage returns, tabs, form feeds and
// vertical tabs at either end.
std::string trimmed(std::string_view text);

enum class PairVerdict { None, Paired, Failed };

// What one line of the pairing output says.
struct PairLine {
    bool hasPin = false;
    std::string pin;  // the rest of the line after the PIN prompt, trimmed
    PairVerdict verdict = PairVerdict::None;
    // With Failed: the text after "Failed to pair to server: " with every
    // carriage return and line feed removed.
    std::string reason;
};
// "Succesfully paired" anywhere is success; "Failed to pair to server: " is
// a failure unless "Already paired" follows it.
PairLine readPairLine(std::string_view line);

// The app a line of the listing names: the line with every match of
// "([[:digit:]]+. )" removed, trimmed. False for a line without a match.
bool appNameOfLine(const std::string& line, std::string* name);

// "skin/ic-desktop-big.png" for a name containing "Desktop", else
// "skin/ic-steam-big.png".
const char* getAppIcon(const char* name);
// The "Desktop" or "Steam" string (17, 18) for a name containing it, else
// the name itself.
const char* getAppLabel(const char* name);

using Command = std::vector<std::string>;
Command pairCommand(const std::string& addr);
Command listCommand(const std::string& addr);
Command unpairCommand(const std::string& addr);

struct StreamSettings {
    int resolution;
    int fps;
    int bitrate;  // kbit/s
};
// A resolution other than 1080 becomes 720, a rate other than 60 becomes
// 30, the bitrate is held within 512 .. 10240.
StreamSettings clampedStreamSettings(StreamSettings settings);
// "stream", "-1080" or "-720", "-fps" N, "-bitrate" N, "-app" app, addr.
Command streamCommand(const StreamSettings& settings, const std::string& app, const std::string& addr);
// The command as one line for the log: arguments holding anything but
// letters, digits and ".:/_-" are single-quoted.
std::string printableCommand(const Command& command);

// The client runs the main window keeps, one of each kind at a time, so
// that another thread can stop them by their process id: the UI thread
// stops a stream, and the window, when it goes, stops whatever still runs
// before it waits for its threads. A run stopped before it started never
// starts.
class ClientRuns {
public:
    enum Kind { Worker, Stream, kKinds };

    // Starts command (standard input /dev/null, a group of its own) with
    // its output in `into`, through a pseudo-terminal (standard error too)
    // or a pipe (standard output only). False when it did not start, when
    // a run of this kind was stopped since arm(), or once closeAll() came.
    bool start(Kind kind, statora::ProgramStream& into, const Command& command, bool terminal);
    // The run of this kind ended its output: nothing stops it any more (the
    // caller then closes the stream, which waits for it).
    void finished(Kind kind);
    // Kills the run of this kind (its process group) when one runs, and
    // keeps one that did not start yet from starting.
    void stop(Kind kind);
    // A new run of this kind may start.
    void arm(Kind kind);
    // Kills every run, and none starts any more.
    void closeAll();

private:
    std::mutex mLock;
    pid_t mPid[kKinds] = {-1, -1};
    bool mStopped[kKinds] = {false, false};
    bool mClosed = false;
};

}  // namespace farglass
