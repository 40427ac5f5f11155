#include "pad_port.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <termios.h>
#include <unistd.h>

#include "testsupport/background.h"

std::vector<uint8_t> padFrame(uint8_t bits, int x, int y) {
    return {0xFF,
            0x00,
            bits,
            static_cast<uint8_t>(x >> 8),
            static_cast<uint8_t>(x),
            static_cast<uint8_t>(y >> 8),
            static_cast<uint8_t>(y),
            0xFE};
}

Port::Port(const char* device) : path(device) {
    sandbox::bindOnto(pty.slavePath, device);
    slave = open(pty.slavePath.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

Port::~Port() {
    if (slave >= 0)
        close(slave);
    umount2(path, MNT_DETACH);
}

bool Port::raw() {
    termios t{};
    return tcgetattr(pty.master, &t) == 0 && !(t.c_lflag & ICANON) && cfgetispeed(&t) == B19200;
}

void Port::deliver(const std::vector<uint8_t>& bytes) {
    ASSERT_EQ(write(pty.master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    usleep(30 * 1000);
    EXPECT_TRUE(sandbox::waitUntil([&] {
        int pending = 0;
        return ioctl(slave, FIONREAD, &pending) == 0 && pending == 0;
    }));
    usleep(30 * 1000);
}
