// The frame codec and the frame writer and reader on real sockets.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "music/frame.h"

namespace {

struct Pair {
    Pair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0); }
    ~Pair() {
        for (int fd : fds) {
            if (fd >= 0)
                close(fd);
        }
    }
    void closeEnd(int i) {
        close(fds[i]);
        fds[i] = -1;
    }
    int fds[2] = {-1, -1};
};

TEST(Frame, HeaderIsLittleEndian) {
    unsigned char raw[music::kFrameHeaderSize];
    music::encodeHeader(0x01020304, raw);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw), 8),
              std::string("\xCB\xED\xCD\xAB\x04\x03\x02\x01", 8));
    const unsigned char negative[] = {0xCB, 0xED, 0xCD, 0xAB, 0xFF, 0xFF, 0xFF, 0xFF};
    const music::FrameHeader header = music::decodeHeader(negative);
    EXPECT_EQ(header.magic, music::kFrameMagic);
    EXPECT_EQ(header.length, -1);
}

TEST(Frame, AddressIsTheAbstractName) {
    const sockaddr_un addr = music::serviceAddress();
    EXPECT_EQ(addr.sun_family, AF_UNIX);
    EXPECT_EQ(std::string(addr.sun_path, 13), std::string("\0musicservice", 13));
    EXPECT_EQ(music::kServiceAddressLength, sizeof(sa_family_t) + 13);
}

TEST(Frame, WholeFrameReachesASlowReaderOfANonBlockingSocket) {
    Pair pair;
    fcntl(pair.fds[0], F_SETFL, O_NONBLOCK);
    const std::string body(3 << 20, 'b');
    std::string received;
    std::thread reader([&] {
        char block[65536];
        ssize_t n;
        while ((n = read(pair.fds[1], block, sizeof block)) > 0) {
            received.append(block, static_cast<size_t>(n));
            usleep(200);
        }
    });
    size_t sent = 0;
    EXPECT_EQ(music::writeBuffer(pair.fds[0], body.data(), body.size(), &sent),
              static_cast<int>(body.size() + 8));
    EXPECT_EQ(sent, body.size() + 8);
    shutdown(pair.fds[0], SHUT_WR);
    reader.join();
    ASSERT_EQ(received.size(), body.size() + 8);
    EXPECT_EQ(music::decodeHeader(reinterpret_cast<const unsigned char*>(received.data())).length,
              static_cast<int32_t>(body.size()));
    EXPECT_TRUE(received.compare(8, std::string::npos, body) == 0);
}

TEST(Frame, WritingToAPeerThatHasGoneFailsWithoutASignal) {
    // SIGPIPE would end this test process.
    Pair pair;
    pair.closeEnd(1);
    size_t sent = 99;
    EXPECT_EQ(music::writeBuffer(pair.fds[0], "{}", 2, &sent), -1);
    EXPECT_EQ(sent, 0u);
}

TEST(Frame, ReadWithinTellsHowAReadEnded) {
    struct Case {
        const char* name;
        std::string written;
        bool closeAfter;
        music::ReadEnd end;
        size_t got;
    };
    const Case cases[] = {
        {"all there", "12345678", false, music::ReadEnd::Complete, 8},
        {"closed early", "123", true, music::ReadEnd::Closed, 3},
        {"nothing more comes", "123", false, music::ReadEnd::TimedOut, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair;
        fcntl(pair.fds[1], F_SETFL, O_NONBLOCK);
        ASSERT_EQ(write(pair.fds[0], c.written.data(), c.written.size()),
                  static_cast<ssize_t>(c.written.size()));
        if (c.closeAfter)
            pair.closeEnd(0);
        char buffer[8];
        const music::ReadResult result = music::readWithin(pair.fds[1], buffer, sizeof buffer, 100);
        EXPECT_EQ(result.end, c.end);
        EXPECT_EQ(result.got, c.got);
    }
    // A blocking descriptor keeps the limit too.
    {
        Pair pair;
        char buffer[8];
        EXPECT_EQ(music::readWithin(pair.fds[1], buffer, sizeof buffer, 50).end, music::ReadEnd::TimedOut);
    }
    // Pieces that come within the wait are put together.
    Pair pair;
    fcntl(pair.fds[1], F_SETFL, O_NONBLOCK);
    std::thread writer([&] {
        for (const char* piece : {"1234", "5678"}) {
            usleep(50 * 1000);
            ASSERT_EQ(write(pair.fds[0], piece, 4), 4);
        }
    });
    char buffer[8];
    EXPECT_EQ(music::readWithin(pair.fds[1], buffer, sizeof buffer, 5000).end, music::ReadEnd::Complete);
    writer.join();
    EXPECT_EQ(std::string(buffer, 8), "12345678");
}

TEST(Frame, ReadFrameTakesOneWholeFrame) {
    auto header = [](uint32_t magic, int32_t length) {
        unsigned char raw[music::kFrameHeaderSize];
        music::encodeHeader(length, raw);
        for (int b = 0; b < 4; ++b) raw[b] = static_cast<unsigned char>(magic >> (8 * b));
        return std::string(reinterpret_cast<char*>(raw), sizeof raw);
    };
    struct Case {
        const char* name;
        std::string bytes;
        music::FrameRead result;
        std::string body;
    };
    const Case cases[] = {
        {"whole", header(music::kFrameMagic, 2) + "{}", music::FrameRead::Whole, "{}"},
        {"empty body", header(music::kFrameMagic, 0), music::FrameRead::Whole, ""},
        {"at the limit", header(music::kFrameMagic, 4) + "1234", music::FrameRead::Whole, "1234"},
        {"over the limit", header(music::kFrameMagic, 5) + "12345", music::FrameRead::BadLength, ""},
        {"negative length", header(music::kFrameMagic, -1), music::FrameRead::BadLength, ""},
        {"bad magic", header(0xABCDEDCC, 2) + "{}", music::FrameRead::BadMagic, ""},
        {"short header", header(music::kFrameMagic, 2).substr(0, 5), music::FrameRead::NoHeader, ""},
        {"body cut", header(music::kFrameMagic, 3) + "{}", music::FrameRead::BodyCut, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Pair pair;
        ASSERT_EQ(write(pair.fds[0], c.bytes.data(), c.bytes.size()), static_cast<ssize_t>(c.bytes.size()));
        pair.closeEnd(0);
        std::string body;
        EXPECT_EQ(music::readFrame(pair.fds[1], &body, 4, 1000), c.result);
        if (c.result == music::FrameRead::Whole) {
            EXPECT_EQ(body, c.body);
        }
    }
}

}  // namespace
