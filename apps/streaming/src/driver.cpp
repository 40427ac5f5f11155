// The main window's use of the outside client: pairing and listing on the
// worker thread, unpairing and stopping on the UI thread, the stream on a
// thread of its own.
#include <errno.h>
#include <string.h>

#include <statora/logger.h>
#include <statora/process.h>

#include "farglass/client.h"
#include "farglass/moonlight.h"
#include "farglass/settings.h"

using farglass::ClientRuns;
using farglass::Command;

// What the stream thread is given.
struct MoonlightWindow::StreamJob {
    MoonlightWindow* window;
    Command command;
};

bool MoonlightWindow::pairPC(const std::string& addr) {
    statora::ProgramStream client;
    // The client wants a terminal for pairing; standard input is /dev/null.
    if (!mRuns.start(ClientRuns::Worker, client, farglass::pairCommand(addr), true))
        return false;
    tprintf("start reading pair result\n");
    bool paired = false;
    std::string line;
    for (;;) {
        errno = 0;
        if (!client.readLine(&line)) {
            // The output ended (or failed) before any verdict.
            int err = errno;
            tprintf("getline error %d, errno %d : %s\n", -1, err, strerror(err));
            break;
        }
        tprintf("%s\n", line.c_str());
        farglass::PairLine read = farglass::readPairLine(line);
        if (read.hasPin) {
            std::lock_guard<std::mutex> held(mDataLock);
            mPairPin = read.pin;
        }
        if (read.verdict == farglass::PairVerdict::None)
            continue;
        paired = read.verdict == farglass::PairVerdict::Paired;
        if (!paired) {
            std::lock_guard<std::mutex> held(mDataLock);
            mPairError = read.reason;
        }
        break;
    }
    mRuns.finished(ClientRuns::Worker);
    client.close();
    return paired;
}

bool MoonlightWindow::listApp(const std::string& addr) {
    statora::ProgramStream client;
    bool started = mRuns.start(ClientRuns::Worker, client, farglass::listCommand(addr), false);
    tprintf("start reading list result\n");
    {
        std::lock_guard<std::mutex> held(mDataLock);
        mAppList.clear();
    }
    std::string line;
    while (started && client.readLine(&line)) {
        tprintf("%s\n", line.c_str());
        std::string name;
        if (!farglass::appNameOfLine(line, &name))
            continue;
        {
            std::lock_guard<std::mutex> held(mDataLock);
            mAppList.push_back(name);
        }
        tprintf("appname: [%s]\n", name.c_str());
    }
    if (started) {
        mRuns.finished(ClientRuns::Worker);
        client.close();
    }
    std::lock_guard<std::mutex> held(mDataLock);
    return !mAppList.empty();
}

void MoonlightWindow::unpairPC(const std::string& addr) {
    statora::ProgramOptions options;
    options.nullInput = true;
    statora::runProgram(farglass::unpairCommand(addr), options);
}

Command MoonlightWindow::getStreamingCmd() {
    farglass::StreamSettings clamped =
        farglass::clampedStreamSettings({sStreamResolution, sStreamFps, sStreamBitrate});
    sStreamResolution = clamped.resolution;
    sStreamFps = clamped.fps;
    sStreamBitrate = clamped.bitrate;
    std::lock_guard<std::mutex> held(mDataLock);
    Command command = farglass::streamCommand(clamped, mStreamApp, mAddr);
    snprintf(mCmdBuf, sizeof mCmdBuf, "%s", farglass::printableCommand(command).c_str());
    return command;
}

int MoonlightWindow::startStreaming(const std::string& app) {
    // One stream at a time: one left with START and SELECT may still be
    // ending.
    mRuns.stop(ClientRuns::Stream);
    joinStream();
    {
        std::lock_guard<std::mutex> held(mDataLock);
        mStreamApp = app;
        mStatus = STREAMING;
    }
    auto* job = new StreamJob{this, getStreamingCmd()};
    tprintf("run stream cmd: %s\n", mCmdBuf);
    mRuns.arm(ClientRuns::Stream);
    if (pthread_create(&mStreamThread, nullptr, stream_thread, job) == 0) {
        mStreamStarted = true;
    } else {
        tprintf("cannot start stream_thread\n");
        delete job;
        onStreamingStop();
    }
    return 0;
}

void* MoonlightWindow::stream_thread(void* data) {
    auto* job = static_cast<StreamJob*>(data);
    MoonlightWindow* window = job->window;
    statora::ProgramStream& client = window->mStreamRun;
    if (window->mRuns.start(ClientRuns::Stream, client, job->command, false)) {
        // Its output is not used; it is read so that the client never waits on it.
        while (!client.readUpTo(4096).empty()) {
        }
        window->mRuns.finished(ClientRuns::Stream);
        client.close();
    }
    delete job;
    window->onStreamingStop();
    return nullptr;
}

void MoonlightWindow::joinStream() {
    if (!mStreamStarted)
        return;
    pthread_join(mStreamThread, nullptr);
    mStreamStarted = false;
}

void MoonlightWindow::onStreamingStop() {
    std::lock_guard<std::mutex> held(mDataLock);
    if (mStatus == STREAMING)
        mStatus = LIST_OK;
}

void MoonlightWindow::stopStreaming() {
    statora::ProgramOptions options;
    options.nullInput = true;
    statora::runProgram({"killall", "-9", farglass::kClient}, options);
    mRuns.stop(ClientRuns::Stream);
}
