// An in-process 2D engine for hosts without one (tests, the simulated
// device): KAVLON_G2D=fake[:LOGFILE]. It records every command with its
// records and, with a log file, writes a text line per command and job.
//
// Each job's destination is written like this:
//  - a picture given by physical address, a fake frame buffer's memory
//    (statora/framebuffer.h), gets the source picture as the flag says:
//    copied, or turned by a quarter, half or three-quarter turn clockwise
//    (a 270-degree turn is a quarter turn counter-clockwise: destination row
//    r is source column width - 1 - r). Both pictures are 32-bit, of the
//    formats 0xAARRGGBB or 0xAABBGGRR (converted between them), and whole
//    (clipped to their own size);
//  - a picture given by a dma-buf descriptor is filled with a text naming
//    the job, so a saved file shows which buffer it came from.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "statora/g2d.h"

namespace statora {

class FakeG2dDevice : public G2dDevice {
public:
    struct Command {
        unsigned long request = 0;
        std::vector<G2dMixerJob> jobs;  // G2D_CMD_MIXER_TASK
        G2dLbcBlit blit{};              // a blit; a plain blit leaves the compression fields 0
        // Per job, contentHash() of the whole source buffer when submitted.
        std::vector<uint64_t> sourceHashes;
    };

    // `logPath`, when given, gets one text line per command and job.
    explicit FakeG2dDevice(std::string logPath = "");

    bool failOpen = false;
    bool failCommand = false;
    std::vector<Command> commands;
    bool isOpen() const { return fd_ >= 0; }

    int open() override;
    int command(int fd, unsigned long request, void* record) override;
    int close(int fd) override;

    // What a dma-buf destination is filled with, repeated (the last copy
    // cut at the buffer's end): "mixer job 3\n", "bitblt job 0\n", "lbc rot job 0\n".
    static std::string jobLabel(unsigned long request, size_t job);
    // 64-bit FNV-1a.
    static uint64_t contentHash(const void* data, size_t size);

private:
    // Hashes the source and writes the destination of one job.
    bool run(unsigned long request, size_t job, uint32_t flag, const G2dImage& src, const G2dImage& dst,
             Command* into);
    void log(const std::string& line);

    std::string logPath_;
    int fd_ = -1;
};

}  // namespace statora
