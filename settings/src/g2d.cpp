#include "statora/g2d.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "statora/backend.h"
#include "statora/g2d_fake.h"

namespace statora {
namespace {

class DriverG2d : public G2dDevice {
public:
    int open() override { return ::open(kG2dPath, O_RDWR | O_CLOEXEC); }
    int command(int fd, unsigned long request, void* record) override { return ::ioctl(fd, request, record); }
    int close(int fd) override { return ::close(fd); }
};

std::unique_ptr<G2dDevice> makeDriver(const std::string&, std::string*) {
    return std::make_unique<DriverG2d>();
}

std::unique_ptr<G2dDevice> makeFake(const std::string& logPath, std::string*) {
    return std::make_unique<FakeG2dDevice>(logPath);
}

const Backend<G2dDevice> kG2dBackends[] = {
    {"device", makeDriver},
    {"fake", makeFake},
};

}  // namespace

std::unique_ptr<G2dDevice> makeG2dDevice(std::string* error) {
    return makeBackend(kG2dVariable, kG2dBackends, error);
}

}  // namespace statora
