// The service's client calls against a listener of the test's own.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "music/client.h"
#include "music/frame.h"

namespace {

class FakeService {
public:
    FakeService() {
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un addr = music::serviceAddress();
        EXPECT_EQ(bind(fd_, reinterpret_cast<const sockaddr*>(&addr), music::kServiceAddressLength), 0);
        EXPECT_EQ(listen(fd_, 4), 0);
    }
    ~FakeService() { close(fd_); }
    // The body of the one frame the next connection sends before it closes.
    std::string nextRequest() {
        int conn = accept(fd_, nullptr, nullptr);
        std::string bytes;
        char block[512];
        ssize_t n;
        while ((n = read(conn, block, sizeof block)) > 0) bytes.append(block, static_cast<size_t>(n));
        close(conn);
        if (bytes.size() < 8)
            return "short: " + bytes;
        const music::FrameHeader header =
            music::decodeHeader(reinterpret_cast<const unsigned char*>(bytes.data()));
        EXPECT_EQ(header.magic, music::kFrameMagic);
        EXPECT_EQ(static_cast<size_t>(header.length), bytes.size() - 8);
        return bytes.substr(8);
    }

private:
    int fd_ = -1;
};

TEST(Client, RequestsAreFormattedJsonInOneFrame) {
    FakeService service;
    struct Case {
        int (*send)();
        std::string body;
    };
    const Case cases[] = {
        {[] { return music::noarg_cmd("next"); }, "{\n\t\"cmd\":\t\"next\"\n}"},
        {[] { return music::seek(-5000); }, "{\n\t\"cmd\":\t\"seek\",\n\t\"ms\":\t-5000\n}"},
        {[] { return music::setPlayMode(2); }, "{\n\t\"cmd\":\t\"set_play_mode\",\n\t\"mode\":\t2\n}"},
        {[] { return music::setvolume(101); }, "{\n\t\"cmd\":\t\"set_volume\",\n\t\"volume\":\t101\n}"},
        {[] { return music::pause(); }, "{\n\t\"cmd\":\t\"pause\"\n}"},
        {[] { return music::filepath_cmd("play_file_in_dir", "/mnt/SDCARD/Music/a \"b\".mp3"); },
         "{\n\t\"cmd\":\t\"play_file_in_dir\",\n\t\"path\":\t\"/mnt/SDCARD/Music/a \\\"b\\\".mp3\"\n}"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.send(), static_cast<int>(8 + c.body.size()));
        EXPECT_EQ(service.nextRequest(), c.body);
    }
}

TEST(Client, NoServiceIsAFailure) {
    EXPECT_EQ(music::connectToService(), -1);
    EXPECT_EQ(music::noarg_cmd("pause"), -1);
    EXPECT_EQ(music::seek(1), -1);
    EXPECT_EQ(music::setPlayMode(0), -1);
    EXPECT_EQ(music::filepath_cmd("play_file_in_dir", "/x.mp3"), -1);
}

}  // namespace
