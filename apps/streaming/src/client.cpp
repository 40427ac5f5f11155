#include "farglass/client.h"

#include <regex.h>
#include <signal.h>
#include <string.h>

#include <algorithm>

#include <panora/lang.h>
#include <statora/logger.h>

#include "farglass/strings.h"

namespace farglass {

namespace {

constexpr std::string_view kBlanks = " \n\r\t\f\v";

// "([[:digit:]]+. )", compiled once.
const regex_t* appLineExpression() {
    static regex_t sExpression;
    static const bool sCompiled = regcomp(&sExpression, "([[:digit:]]+. )", REG_EXTENDED) == 0;
    return sCompiled ? &sExpression : nullptr;
}

bool plainArgument(const std::string& arg) {
    if (arg.empty())
        return false;
    return std::all_of(arg.begin(), arg.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               strchr(".:/_-", c);
    });
}

}  // namespace

std::string trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    size_t last = text.find_last_not_of(kBlanks);
    return std::string(text.substr(first, last - first + 1));
}

PairLine readPairLine(std::string_view line) {
    PairLine read;
    if (size_t at = line.find(kPinPrompt); at != std::string_view::npos) {
        read.hasPin = true;
        read.pin = trimmed(line.substr(at + kPinPrompt.size()));
    }
    if (line.find(kPaired) != std::string_view::npos) {
        read.verdict = PairVerdict::Paired;
    } else if (size_t at = line.find(kPairFailed); at != std::string_view::npos) {
        std::string_view failure = line.substr(at);
        if (failure.find(kAlreadyPaired) != std::string_view::npos) {
            read.verdict = PairVerdict::Paired;
        } else {
            read.verdict = PairVerdict::Failed;
            read.reason = std::string(failure.substr(kPairFailed.size()));
            std::erase_if(read.reason, [](char c) { return c == '\n' || c == '\r'; });
        }
    }
    return read;
}

bool appNameOfLine(const std::string& line, std::string* name) {
    const regex_t* expression = appLineExpression();
    if (!expression)
        return false;
    std::string rest;
    const char* from = line.c_str();
    bool matched = false;
    regmatch_t match;
    while (*from && regexec(expression, from, 1, &match, 0) == 0) {
        matched = true;
        rest.append(from, static_cast<size_t>(match.rm_so));
        from += match.rm_eo;
    }
    if (!matched)
        return false;
    rest.append(from);
    *name = trimmed(rest);
    return true;
}

const char* getAppIcon(const char* name) {
    return strstr(name, "Desktop") ? "skin/ic-desktop-big.png" : "skin/ic-steam-big.png";
}

const char* getAppLabel(const char* name) {
    if (strstr(name, "Desktop"))
        return getLangStr(STRING_DESKTOP);
    if (strstr(name, "Steam"))
        return getLangStr(STRING_STEAM);
    return name;
}

Command pairCommand(const std::string& addr) {
    return {kClient, "pair", addr};
}

Command listCommand(const std::string& addr) {
    return {kClient, "list", addr};
}

Command unpairCommand(const std::string& addr) {
    return {kClient, "unpair", addr};
}

StreamSettings clampedStreamSettings(StreamSettings settings) {
    if (settings.resolution != 1080)
        settings.resolution = 720;
    if (settings.fps != 60)
        settings.fps = 30;
    settings.bitrate = std::clamp(settings.bitrate, 512, 10240);
    return settings;
}

Command streamCommand(const StreamSettings& settings, const std::string& app, const std::string& addr) {
    return {kClient,
            "stream",
            settings.resolution == 1080 ? "-1080" : "-720",
            "-fps",
            std::to_string(settings.fps),
            "-bitrate",
            std::to_string(settings.bitrate),
            "-app",
            app,
            addr};
}

std::string printableCommand(const Command& command) {
    std::string line;
    for (const std::string& arg : command) {
        if (!line.empty())
            line += ' ';
        if (plainArgument(arg)) {
            line += arg;
            continue;
        }
        line += '\'';
        for (char c : arg) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
        line += '\'';
    }
    return line;
}

bool ClientRuns::start(Kind kind, statora::ProgramStream& into, const Command& command, bool terminal) {
    std::lock_guard<std::mutex> guard(mLock);
    if (mClosed || mStopped[kind])
        return false;
    statora::ProgramOptions options;
    options.nullInput = true;
    options.ownGroup = true;
    options.terminal = terminal;
    options.joinErrors = terminal;
    if (!into.start(command, options))
        return false;
    mPid[kind] = into.pid();
    return true;
}

void ClientRuns::finished(Kind kind) {
    std::lock_guard<std::mutex> guard(mLock);
    mPid[kind] = -1;
}

void ClientRuns::stop(Kind kind) {
    std::lock_guard<std::mutex> guard(mLock);
    mStopped[kind] = true;
    // Still registered, so not waited for yet: the id is the run's.
    if (mPid[kind] > 1 && statora::stopProcessGroup(mPid[kind], SIGKILL) != 0)
        tprintf("cannot stop %s %d: %s\n", kClient, mPid[kind], strerror(errno));
}

void ClientRuns::arm(Kind kind) {
    std::lock_guard<std::mutex> guard(mLock);
    mStopped[kind] = false;
}

void ClientRuns::closeAll() {
    {
        std::lock_guard<std::mutex> guard(mLock);
        mClosed = true;
    }
    for (int kind = 0; kind < kKinds; ++kind) stop(static_cast<Kind>(kind));
}

}  // namespace farglass
