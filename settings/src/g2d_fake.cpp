#include "statora/g2d_fake.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "statora/framebuffer.h"
#include "statora/quarter_turn.h"

namespace statora {

namespace {

// A picture of a job: a buffer handed to the engine by its descriptor and
// mapped for the job, or a fake frame buffer's memory at a physical address.
class Picture {
public:
    explicit Picture(const G2dImage& image) {
        if (image.usePhyAddr) {
            physical_ = true;
            if (!isPicture32(image))
                return;
            size_t size = static_cast<size_t>(image.width) * 4 * image.height;
            data_ = static_cast<unsigned char*>(fakePhysicalMemory(g2dPhysical(image), size));
            size_ = data_ ? size : 0;
            return;
        }
        struct stat st;
        if (image.fd < 0 || ::fstat(image.fd, &st) != 0 || st.st_size <= 0)
            return;
        void* at =
            ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, image.fd, 0);
        if (at == MAP_FAILED)
            return;
        data_ = static_cast<unsigned char*>(at);
        size_ = static_cast<size_t>(st.st_size);
        mapped_ = true;
    }
    ~Picture() {
        if (mapped_)
            ::munmap(data_, size_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    unsigned char* data() const { return data_; }
    size_t size() const { return size_; }
    bool physical() const { return physical_; }

    // A whole 32-bit picture of a format the fake turns.
    static bool isPicture32(const G2dImage& image) {
        return (image.format == kG2dFormatArgb8888 || image.format == kG2dFormatAbgr8888) &&
               image.width > 0 && image.height > 0 && image.width <= 8192 && image.height <= 8192 &&
               image.clip.x == 0 && image.clip.y == 0 && image.clip.w == image.width &&
               image.clip.h == image.height;
    }

private:
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;
    bool physical_ = false;
};

int failWith(int error) {
    errno = error;
    return -1;
}

std::string describe(const G2dImage& image) {
    char line[160];
    int n = snprintf(line, sizeof line, "format %u %ux%u clip %d,%d %ux%u colour 0x%x alpha %u ",
                     image.format, image.width, image.height, image.clip.x, image.clip.y, image.clip.w,
                     image.clip.h, image.color, image.alpha);
    if (image.usePhyAddr)
        snprintf(line + n, sizeof line - n, "phys 0x%llx",
                 static_cast<unsigned long long>(g2dPhysical(image)));
    else
        snprintf(line + n, sizeof line - n, "fd %d", image.fd);
    return line;
}

// Quarter turns of a blit flag, or -1 for a flag the fake does not do.
int quarterTurns(uint32_t flag) {
    switch (flag) {
        case kG2dBlitNone:
            return 0;
        case kG2dBlitRotate90:
            return 1;
        case kG2dBlitRotate180:
            return 2;
        case kG2dBlitRotate270:
            return 3;
        default:
            return -1;
    }
}

// The source picture, turned as `flag` says, into the destination picture.
bool turnPicture(uint32_t flag, const G2dImage& src, const Picture& from, const G2dImage& dst, Picture& to) {
    const int turns = quarterTurns(flag);
    const bool across = turns % 2 != 0;
    if (turns < 0 || !Picture::isPicture32(src) ||
        (across ? dst.width != src.height || dst.height != src.width
                : dst.width != src.width || dst.height != src.height))
        return false;
    if (from.size() < static_cast<size_t>(src.width) * 4 * src.height ||
        to.size() < static_cast<size_t>(dst.width) * 4 * dst.height)
        return false;
    const int w = static_cast<int>(src.width), h = static_cast<int>(src.height);
    turnPixels32(from.data(), w * 4, w, h, to.data(), static_cast<int>(dst.width) * 4, turns);
    if (src.format != dst.format) {
        auto* pixels = reinterpret_cast<uint32_t*>(to.data());
        for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i) {
            uint32_t p = pixels[i];
            pixels[i] = (p & 0xFF00FF00u) | (p >> 16 & 0xFFu) | (p & 0xFFu) << 16;
        }
    }
    return true;
}

}  // namespace

FakeG2dDevice::FakeG2dDevice(std::string logPath) : logPath_(std::move(logPath)) {}

int FakeG2dDevice::open() {
    if (failOpen)
        return failWith(ENOENT);
    fd_ = ::memfd_create("g2d", MFD_CLOEXEC);
    return fd_;
}

int FakeG2dDevice::close(int fd) {
    if (fd == fd_)
        fd_ = -1;
    return ::close(fd);
}

int FakeG2dDevice::command(int fd, unsigned long request, void* record) {
    if (fd < 0 || fd != fd_)
        return failWith(EBADF);
    Command done;
    done.request = request;
    bool ok = true;
    char line[200];
    if (request == kG2dCmdMixerTask) {
        const auto* arg = static_cast<const G2dMixerTaskArg*>(record);
        if (arg->count == 0 || arg->count > 64)
            return failWith(EINVAL);
        const auto* jobs = reinterpret_cast<const G2dMixerJob*>(static_cast<uintptr_t>(arg->jobs));
        done.jobs.assign(jobs, jobs + arg->count);
        snprintf(line, sizeof line, "mixer task: %llu jobs", static_cast<unsigned long long>(arg->count));
        log(line);
        for (size_t i = 0; i < done.jobs.size(); ++i) {
            const G2dMixerJob& job = done.jobs[i];
            snprintf(line, sizeof line, "job %zu: op %u flag %u ", i, job.op, job.blitFlag);
            log(line + describe(job.src) + " -> " + describe(job.dst));
            ok = run(request, i, job.blitFlag, job.src, job.dst, &done) && ok;
        }
    } else if (request == kG2dCmdBitbltH || request == kG2dCmdLbcRot) {
        bool rotation = request == kG2dCmdLbcRot;
        memcpy(&done.blit, record, rotation ? sizeof(G2dLbcBlit) : sizeof(G2dBlit));
        if (rotation) {
            snprintf(line, sizeof line, "lbc rot: flag %u ratio %u enc %d dec %d ", done.blit.blit.flag,
                     done.blit.cmpRatio, done.blit.encLossy, done.blit.decLossy);
        } else {
            snprintf(line, sizeof line, "bitblt: flag %u ", done.blit.blit.flag);
        }
        log(line + describe(done.blit.blit.src) + " -> " + describe(done.blit.blit.dst));
        ok = run(request, 0, done.blit.blit.flag, done.blit.blit.src, done.blit.blit.dst, &done);
    } else {
        return failWith(ENOTTY);
    }
    commands.push_back(std::move(done));
    if (failCommand) {
        log("failed on request");
        return failWith(EIO);
    }
    return ok ? 0 : failWith(EINVAL);
}

bool FakeG2dDevice::run(unsigned long request, size_t job, uint32_t flag, const G2dImage& src,
                        const G2dImage& dst, Command* into) {
    Picture source(src);
    into->sourceHashes.push_back(source.data() ? contentHash(source.data(), source.size()) : 0);
    Picture target(dst);
    if (!source.data() || !target.data()) {
        log(source.physical() || target.physical() ? "bad picture address" : "bad buffer descriptor");
        return false;
    }
    if (failCommand)
        return true;
    if (target.physical()) {
        if (!turnPicture(flag, src, source, dst, target)) {
            log("unsupported job");
            return false;
        }
        return true;
    }
    std::string label = jobLabel(request, job);
    for (size_t at = 0; at < target.size(); at += label.size())
        memcpy(target.data() + at, label.data(), std::min(label.size(), target.size() - at));
    return true;
}

void FakeG2dDevice::log(const std::string& line) {
    if (logPath_.empty())
        return;
    FILE* file = fopen(logPath_.c_str(), "ae");
    if (!file)
        return;
    fprintf(file, "%s\n", line.c_str());
    fclose(file);
}

std::string FakeG2dDevice::jobLabel(unsigned long request, size_t job) {
    const char* what = request == kG2dCmdMixerTask ? "mixer"
                       : request == kG2dCmdLbcRot  ? "lbc rot"
                                                   : "bitblt";
    return std::string(what) + " job " + std::to_string(job) + "\n";
}

uint64_t FakeG2dDevice::contentHash(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace statora
