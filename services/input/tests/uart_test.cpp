#include "uart.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "testsupport/sandbox.h"

namespace {

class PadrelayUart : public ::testing::Test {
protected:
    void SetUp() override {
        fd = kavlon_uart_open(pty.slavePath.c_str());
        ASSERT_GE(fd, 0);
    }
    void TearDown() override {
        if (fd >= 0)
            kavlon_uart_Close(fd);
    }
    termios settings() {
        termios t{};
        EXPECT_EQ(tcgetattr(fd, &t), 0);
        return t;
    }
    sandbox::Pty pty;
    int fd = -1;
};

TEST_F(PadrelayUart, OpensBlockingWithoutControllingTerminal) {
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_EQ(kavlon_uart_open("/dev/ttyS9"), -1);
}

TEST_F(PadrelayUart, PadSettingsAreRaw19200_8N1) {
    ASSERT_EQ(kavlon_uart_set(fd, 19200, 0, 8, 1, 'N'), 0);
    termios t = settings();
    EXPECT_EQ(cfgetispeed(&t), B19200);
    EXPECT_EQ(cfgetospeed(&t), B19200);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IXON | ISTRIP), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_cc[VMIN], 1);
    EXPECT_EQ(t.c_cc[VTIME], 1);

    // Every byte value arrives unchanged.
    const unsigned char frame[] = {0xFF, 0x0D, 0x0A, 0x11, 0x13, 0x03, 0x7F, 0xFE};
    ASSERT_EQ(write(pty.master, frame, sizeof frame), static_cast<ssize_t>(sizeof frame));
    unsigned char got[16] = {};
    size_t have = 0;
    while (have < sizeof frame) {
        ssize_t n = kavlon_uart_recv(fd, got + have, sizeof got - have);
        ASSERT_GT(n, 0);
        have += static_cast<size_t>(n);
    }
    EXPECT_EQ(std::string(reinterpret_cast<char*>(got), have),
              std::string(reinterpret_cast<const char*>(frame), 8));
}

// A pseudo-terminal keeps only some hardware bits, so the other settings are
// looked at on the settings record itself.
TEST(PadrelayUartConfig, OtherSettings) {
    termios t{};
    ASSERT_EQ(kavlon_uart_config(&t, 9600, 1, 7, 2, 'e'), 0);
    EXPECT_EQ(cfgetispeed(&t), B9600);
    EXPECT_EQ(cfgetospeed(&t), B9600);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS7));
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CSTOPB | CRTSCTS),
              static_cast<tcflag_t>(PARENB | CSTOPB | CRTSCTS));
    EXPECT_NE(t.c_iflag & INPCK, 0u);

    ASSERT_EQ(kavlon_uart_config(&t, 12345, 0, 5, 1, 'O'), 0);
    EXPECT_EQ(cfgetispeed(&t), B9600);  // unknown speed: left as it was
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS5));
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD | CSTOPB | CRTSCTS), static_cast<tcflag_t>(PARENB | PARODD));

    ASSERT_EQ(kavlon_uart_config(&t, 115200, 0, 6, 1, 's'), 0);
    EXPECT_EQ(cfgetispeed(&t), B115200);
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS6));
    EXPECT_EQ(t.c_cflag & PARENB, 0u);

    ASSERT_EQ(kavlon_uart_config(&t, 300, 0, 8, 1, 'n'), 0);
    EXPECT_EQ(cfgetispeed(&t), B300);
    EXPECT_EQ(t.c_cflag & (PARENB | PARODD), static_cast<tcflag_t>(PARODD));
    EXPECT_EQ(t.c_iflag & INPCK, 0u);
}

TEST_F(PadrelayUart, RefusedSettings) {
    struct Case {
        int databits, stopbits, parity;
        const char* message;
    };
    for (const Case& c :
         {Case{9, 1, 'N', "Unsupported data size\n"}, Case{4, 1, 'N', "Unsupported data size\n"},
          Case{8, 1, 'X', "Unsupported parity\n"}, Case{8, 3, 'N', "Unsupported stop bits\n"}}) {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(kavlon_uart_set(fd, 19200, 0, c.databits, c.stopbits, c.parity), -1);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message);
    }
    int notTty = open("/dev/null", O_RDWR);
    EXPECT_EQ(kavlon_uart_set(notTty, 19200, 0, 8, 1, 'N'), -1);
    close(notTty);
}

TEST_F(PadrelayUart, SendWritesAll) {
    ASSERT_EQ(kavlon_uart_set(fd, 19200, 0, 8, 1, 'N'), 0);
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(kavlon_uart_send(fd, "ping", 4), 4);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "send data is ping\n");
    char got[8] = {};
    EXPECT_EQ(read(pty.master, got, sizeof got), 4);
    EXPECT_STREQ(got, "ping");
}

TEST(PadrelayDumpFrame, HexBytesThenLineEnd) {
    const unsigned char frame[] = {0xFF, 0x00, 0x1A, 0xFE};
    ::testing::internal::CaptureStdout();
    dump_cmd_frame(frame, sizeof frame);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), " FF 00 1A FE\n");
}

}  // namespace
