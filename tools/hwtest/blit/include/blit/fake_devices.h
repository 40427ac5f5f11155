// In-process stand-ins for the allocator, the cache sync and the 2D engine,
// for hosts without them (tests, the simulated device). Buffers are memory
// files that the process maps like dma-bufs; syncs and engine commands are
// recorded; the engine fills each destination with a text naming the job, so
// a saved file shows which buffer it came from.
#pragma once

#include <stdint.h>

#include <set>
#include <string>
#include <vector>

#include "blit/devices.h"

namespace blit {

class FakeIonDevice : public IonDevice {
public:
    struct Allocation {
        uint64_t length;
        uint32_t heapMask;
        uint32_t flags;
        int fd;
    };

    // Failures on request: the allocator does not open; the n-th allocation
    // or mapping (counting from 1; 0 for none) fails.
    bool failOpen = false;
    int failAllocationAt = 0;
    int failMapAt = 0;

    // What happened.
    std::vector<Allocation> allocations;
    int maps = 0;

    int open() override;
    int allocate(int ionFd, IonAllocationData* request) override;
    void* map(int dmabufFd, size_t length) override;
    int unmap(void* address, size_t length) override;
    int close(int fd) override;

    // Descriptors and mappings made here and not yet given back.
    size_t openDescriptors() const { return open_.size(); }
    int liveMappings() const { return liveMappings_; }

private:
    std::set<int> open_;
    int liveMappings_ = 0;
};

class FakeDmaBufSync : public DmaBufSync {
public:
    struct Sync {
        int fd;
        uint64_t flags;
    };

    bool fail = false;
    std::vector<Sync> syncs;

    int sync(int dmabufFd, uint64_t flags) override;
};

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

    // What a job's destination is filled with, repeated (the last copy cut
    // at the buffer's end): "mixer job 3\n", "bitblt job 0\n", "lbc rot job 0\n".
    static std::string jobLabel(unsigned long request, size_t job);
    // 64-bit FNV-1a.
    static uint64_t contentHash(const void* data, size_t size);

private:
    // Hashes the source and fills the destination of one job.
    bool run(unsigned long request, size_t job, const G2dImage& src, const G2dImage& dst, Command* into);
    void log(const std::string& line);

    std::string logPath_;
    int fd_ = -1;
};

}  // namespace blit
