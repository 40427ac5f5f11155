#include "uart.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "statora/logger.h"

namespace {

struct SpeedEntry {
    int speed;
    speed_t code;
};
const SpeedEntry kSpeeds[] = {{115200, B115200}, {19200, B19200}, {9600, B9600}, {4800, B4800},
                              {2400, B2400},     {1200, B1200},   {300, B300}};

}  // namespace

int pk_uart_open(const char* path, bool reportFailures) {
    int fd = ::open(path, O_RDWR | O_NOCTTY | O_NDELAY | O_CLOEXEC);
    if (fd < 0) {
        if (reportFailures)
            perror("Can't Open Serial Port");
        return -1;
    }
    // Back to blocking reads.
    if (fcntl(fd, F_SETFL, 0) < 0) {
        if (reportFailures)
            tprintf("fcntl failed!\n");
        ::close(fd);
        return -1;
    }
    tprintf("fd=%d\n", fd);
    return fd;
}

int kavlon_uart_open(const char* path) {
    return pk_uart_open(path, true);
}

int kavlon_uart_config(termios* settings, int speed, int flow, int databits, int stopbits, int parity) {
    termios& options = *settings;
    for (const SpeedEntry& entry : kSpeeds) {
        if (entry.speed == speed) {
            cfsetispeed(&options, entry.code);
            cfsetospeed(&options, entry.code);
        }
    }
    if (flow == 0) {
        options.c_cflag &= ~CRTSCTS;
    } else if (flow == 1) {
        options.c_cflag |= CRTSCTS;
    }
    options.c_cflag |= CLOCAL | CREAD;
    options.c_cflag &= ~CSIZE;
    switch (databits) {
        case 5:
            options.c_cflag |= CS5;
            break;
        case 6:
            options.c_cflag |= CS6;
            break;
        case 7:
            options.c_cflag |= CS7;
            break;
        case 8:
            options.c_cflag |= CS8;
            break;
        default:
            tprintf("Unsupported data size\n");
            return -1;
    }
    switch (parity) {
        case 'n':
        case 'N':
            options.c_cflag &= ~PARENB;
            options.c_iflag &= ~INPCK;
            break;
        case 'e':
        case 'E':
            options.c_cflag |= PARENB;
            options.c_cflag &= ~PARODD;
            options.c_iflag |= INPCK;
            break;
        case 'o':
        case 'O':
            options.c_cflag |= PARENB | PARODD;
            options.c_iflag |= INPCK;
            break;
        case 's':
        case 'S':
            options.c_cflag &= ~PARENB;
            break;
        default:
            tprintf("Unsupported parity\n");
            return -1;
    }
    switch (stopbits) {
        case 1:
            options.c_cflag &= ~CSTOPB;
            break;
        case 2:
            options.c_cflag |= CSTOPB;
            break;
        default:
            tprintf("Unsupported stop bits\n");
            return -1;
    }
    // Raw bytes: frames carry 0xFF, 0xFE and every other value.
    options.c_lflag &= ~(ICANON | ECHO | ECHOE | ECHONL | ISIG);
    options.c_iflag &= ~(INLCR | ICRNL | IGNCR | ISTRIP | BRKINT | IXON | IXOFF | IXANY);
    options.c_oflag &= ~OPOST;
    options.c_cc[VMIN] = 1;
    options.c_cc[VTIME] = 1;
    return 0;
}

int pk_uart_set(int fd, int speed, int flow, int databits, int stopbits, int parity, bool reportFailures) {
    termios options{};
    if (tcgetattr(fd, &options) != 0) {
        if (reportFailures)
            perror("SetupSerial 1");
        return -1;
    }
    if (kavlon_uart_config(&options, speed, flow, databits, stopbits, parity) < 0)
        return -1;
    tcflush(fd, TCIFLUSH);
    if (tcsetattr(fd, TCSANOW, &options) != 0) {
        if (reportFailures)
            perror("com set error!");
        return -1;
    }
    return 0;
}

int kavlon_uart_set(int fd, int speed, int flow, int databits, int stopbits, int parity) {
    return pk_uart_set(fd, speed, flow, databits, stopbits, parity, true);
}

int kavlon_uart_Close(int fd) {
    return ::close(fd);
}

UartInput pk_uart_wait(int fd, void* buf, size_t size, int timeoutMs, ssize_t* got) {
    *got = 0;
    pollfd p{fd, POLLIN, 0};
    int ready;
    while ((ready = poll(&p, 1, timeoutMs)) < 0 && errno == EINTR) {
    }
    if (ready == 0)
        return UartInput::TimedOut;
    if (ready < 0) {
        *got = -1;
        return UartInput::Closed;
    }
    ssize_t n;
    while ((n = ::read(fd, buf, size)) < 0 && errno == EINTR) {
    }
    *got = n;
    if (n > 0)
        return UartInput::Data;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return UartInput::TimedOut;
    return UartInput::Closed;
}

ssize_t kavlon_uart_recv(int fd, void* buf, size_t size) {
    ssize_t got = 0;
    return pk_uart_wait(fd, buf, size, 10000, &got) == UartInput::TimedOut ? -1 : got;
}

ssize_t kavlon_uart_send(int fd, const void* data, size_t len) {
    ssize_t written = ::write(fd, data, len);
    if (written != static_cast<ssize_t>(len)) {
        tcflush(fd, TCOFLUSH);
        return -1;
    }
    tprintf("send data is %.*s\n", static_cast<int>(len), static_cast<const char*>(data));
    return written;
}

void dump_cmd_frame(const unsigned char* data, size_t len) {
    std::string text;
    char byte[4];
    for (size_t i = 0; i < len; ++i) {
        snprintf(byte, sizeof byte, " %02X", data[i]);
        text += byte;
    }
    tprintf("%s\n", text.c_str());
}
