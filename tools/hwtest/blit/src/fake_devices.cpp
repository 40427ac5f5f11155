#include "blit/fake_devices.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace blit {

namespace {

// A buffer handed to the engine by its descriptor, mapped for one job.
class MappedBuffer {
public:
    explicit MappedBuffer(int fd) {
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0 || st.st_size <= 0)
            return;
        void* at =
            ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        if (at == MAP_FAILED)
            return;
        data_ = static_cast<unsigned char*>(at);
        size_ = static_cast<size_t>(st.st_size);
    }
    ~MappedBuffer() {
        if (data_)
            ::munmap(data_, size_);
    }
    MappedBuffer(const MappedBuffer&) = delete;
    MappedBuffer& operator=(const MappedBuffer&) = delete;

    unsigned char* data() const { return data_; }
    size_t size() const { return size_; }

private:
    unsigned char* data_ = nullptr;
    size_t size_ = 0;
};

int failWith(int error) {
    errno = error;
    return -1;
}

std::string describe(const G2dImage& image) {
    char line[160];
    snprintf(line, sizeof line, "format %u %ux%u clip %d,%d %ux%u colour 0x%x alpha %u fd %d", image.format,
             image.width, image.height, image.clip.x, image.clip.y, image.clip.w, image.clip.h, image.color,
             image.alpha, image.fd);
    return line;
}

}  // namespace

int FakeIonDevice::open() {
    if (failOpen)
        return failWith(ENOENT);
    int fd = ::memfd_create("ion", MFD_CLOEXEC);
    if (fd >= 0)
        open_.insert(fd);
    return fd;
}

int FakeIonDevice::allocate(int ionFd, IonAllocationData* request) {
    if (!open_.count(ionFd))
        return failWith(EBADF);
    int number = static_cast<int>(allocations.size()) + 1;
    allocations.push_back({request->len, request->heapIdMask, request->flags, -1});
    if (number == failAllocationAt || request->len == 0)
        return failWith(ENOMEM);
    int fd = ::memfd_create("ion-buffer", MFD_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::ftruncate(fd, static_cast<off_t>(request->len)) != 0) {
        int error = errno;
        ::close(fd);
        return failWith(error);
    }
    open_.insert(fd);
    request->fd = static_cast<uint32_t>(fd);
    allocations.back().fd = fd;
    return 0;
}

void* FakeIonDevice::map(int dmabufFd, size_t length) {
    if (++maps == failMapAt) {
        errno = ENOMEM;
        return MAP_FAILED;
    }
    void* at = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, dmabufFd, 0);
    if (at != MAP_FAILED)
        ++liveMappings_;
    return at;
}

int FakeIonDevice::unmap(void* address, size_t length) {
    int rc = ::munmap(address, length);
    if (rc == 0)
        --liveMappings_;
    return rc;
}

int FakeIonDevice::close(int fd) {
    open_.erase(fd);
    return ::close(fd);
}

int FakeDmaBufSync::sync(int dmabufFd, uint64_t flags) {
    syncs.push_back({dmabufFd, flags});
    return fail ? failWith(EIO) : 0;
}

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
            ok = run(request, i, job.src, job.dst, &done) && ok;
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
        ok = run(request, 0, done.blit.blit.src, done.blit.blit.dst, &done);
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

bool FakeG2dDevice::run(unsigned long request, size_t job, const G2dImage& src, const G2dImage& dst,
                        Command* into) {
    MappedBuffer source(src.fd);
    into->sourceHashes.push_back(source.data() ? contentHash(source.data(), source.size()) : 0);
    MappedBuffer target(dst.fd);
    if (!source.data() || !target.data()) {
        log("bad buffer descriptor");
        return false;
    }
    if (failCommand)
        return true;
    std::string label = jobLabel(request, job);
    for (size_t at = 0; at < target.size(); at += label.size())
        memcpy(target.data() + at, label.data(), std::min(label.size(), target.size() - at));
    return true;
}

void FakeG2dDevice::log(const std::string& line) {
    if (logPath_.empty())
        return;
    FILE* file = fopen(logPath_.c_str(), "a");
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

}  // namespace blit
