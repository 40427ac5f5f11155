#include "blit/devices.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

#include "blit/fake_devices.h"
#include "statora/backend.h"

namespace blit {

namespace {

class DriverIon : public IonDevice {
public:
    int open() override { return ::open(kIonPath, O_RDONLY | O_CLOEXEC); }
    int allocate(int ionFd, IonAllocationData* request) override {
        return ::ioctl(ionFd, kIonIocAlloc, request);
    }
    void* map(int dmabufFd, size_t length) override {
        return ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, dmabufFd, 0);
    }
    int unmap(void* address, size_t length) override { return ::munmap(address, length); }
    int close(int fd) override { return ::close(fd); }
};

class DriverDmaBuf : public DmaBufSync {
public:
    int sync(int dmabufFd, uint64_t flags) override {
        struct {
            uint64_t flags;
        } request{flags};
        return ::ioctl(dmabufFd, kDmaBufIoctlSync, &request);
    }
};

template <class Interface, class Made>
std::unique_ptr<Interface> make(const std::string&, std::string*) {
    return std::make_unique<Made>();
}

const statora::Backend<IonDevice> kIonBackends[] = {
    {"device", make<IonDevice, DriverIon>},
    {"fake", make<IonDevice, FakeIonDevice>},
};
const statora::Backend<DmaBufSync> kDmaBufBackends[] = {
    {"device", make<DmaBufSync, DriverDmaBuf>},
    {"fake", make<DmaBufSync, FakeDmaBufSync>},
};

}  // namespace

std::unique_ptr<IonDevice> makeIonDevice(std::string* error) {
    return statora::makeBackend(kIonVariable, kIonBackends, error);
}

std::unique_ptr<DmaBufSync> makeDmaBufSync(std::string* error) {
    return statora::makeBackend(kDmaBufVariable, kDmaBufBackends, error);
}

bool OwnedDevices::makeFromEnvironment() {
    std::string error;
    dmabuf.reset();
    g2d.reset();
    ion = makeIonDevice(&error);
    if (ion)
        dmabuf = makeDmaBufSync(&error);
    if (dmabuf)
        g2d = statora::makeG2dDevice(&error);
    if (!g2d) {
        fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace blit
