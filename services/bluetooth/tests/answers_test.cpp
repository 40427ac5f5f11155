// The answers byte for byte, and the result FIFO that never blocks.
#include "answers.h"

#include <cjson/cJSON.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "fifo.h"
#include "support.h"

using pairtest::RecordedAnswers;
using pairwell::device_info_t;

TEST(BtAnswers, ByteForByte) {
    RecordedAnswers sink;
    device_info_t device;
    device_info_t::set(device.addr, "AA:BB:CC:DD:EE:FF");
    device_info_t::set(device.name, "Pad \"2\"");
    device_info_t::set(device.icon, "input-gaming");
    device_info_t::set(device.theclass, "0x000508");
    device_info_t::set(device.rssi, "-40");
    pairwell::reportScanDevice(sink, device);
    pairwell::reportScanError(sink, "NotReady");
    pairwell::reportDevice(sink, "info", device.addr, "audio-card", "Speaker", 1);
    pairwell::reportConnectFailed(sink, device.addr);
    pairwell::reportPing(sink, device.addr, 0);
    pairwell::reportRemove(sink, device.addr, 1);
    pairwell::reportDeviceList(sink, {});
    device.connected = 1;
    pairwell::reportDeviceList(sink, {device, device_info_t()});
    const std::vector<std::string> expected = {
        R"({"func":"scan","addr":"AA:BB:CC:DD:EE:FF","icon":"input-gaming","name":"Pad \"2\"","path":"",)"
        R"("theclass":"0x000508","connected":0})",
        R"({"func":"scan","error":"NotReady"})",
        R"({"func":"info","addr":"AA:BB:CC:DD:EE:FF","icon":"audio-card","name":"Speaker","connected":1})",
        R"({"func":"connect","addr":"AA:BB:CC:DD:EE:FF","connected":0})",
        R"({"func":"ping","addr":"AA:BB:CC:DD:EE:FF","ping":0})",
        R"({"func":"remove","addr":"AA:BB:CC:DD:EE:FF","result":1})",
        R"({"func":"getdevs"})",
        R"({"func":"getdevs","devices":[{"addr":"AA:BB:CC:DD:EE:FF","icon":"input-gaming","name":"Pad \"2\"",)"
        R"("path":"","theclass":"0x000508","connected":1},)"
        R"({"addr":"","icon":"","name":"","path":"","theclass":"","connected":0}]})",
    };
    EXPECT_EQ(sink.texts(), expected);
}

TEST(BtAnswers, ControlBytesOfANameAreEscaped) {
    RecordedAnswers sink;
    pairwell::reportDevice(sink, "check", "AA:BB:CC:DD:EE:FF", "", "a\033[0mb\n", 0);
    ASSERT_EQ(sink.texts().size(), 1u);
    cJSON* parsed = cJSON_Parse(sink.texts()[0].c_str());
    ASSERT_NE(parsed, nullptr);
    EXPECT_STREQ(cJSON_GetObjectItem(parsed, "name")->valuestring, "a\033[0mb\n");
    cJSON_Delete(parsed);
}

namespace {

// What is unread in the FIFO.
std::string drain(int fd) {
    std::string all;
    char block[4096];
    ssize_t n;
    while ((n = read(fd, block, sizeof block)) > 0) all.append(block, static_cast<size_t>(n));
    return all;
}

}  // namespace

// Nobody reads the answers: they fill the FIFO, the rest are dropped whole,
// and no write ever waits.
TEST(BtResultFifo, FullFifoDropsWholeAnswersWithoutBlocking) {
    const char* path = "/tmp/answers_fifo";
    pairwell::makeFifo(path);
    int fd = pairwell::openFifo(path);
    ASSERT_GE(fd, 0);
    int size = fcntl(fd, F_GETPIPE_SZ);
    ASSERT_GT(size, 0);
    pairwell::FifoAnswers answers(fd);
    const std::string one = R"({"func":"scan","addr":"AA:BB:CC:DD:EE:FF","icon":"","name":")" +
                            std::string(150, 'x') + R"(","path":"","theclass":"","connected":0})";
    const int count = 2 * size / static_cast<int>(one.size());
    for (int i = 0; i < count; ++i) answers.write(one);  // returns: the FIFO is never waited on
    std::string unread = drain(fd);
    ASSERT_FALSE(unread.empty());
    EXPECT_LT(unread.size(), static_cast<size_t>(count) * one.size());
    EXPECT_EQ(unread.size() % one.size(), 0u) << "an answer was cut";
    for (size_t at = 0; at < unread.size(); at += one.size())
        ASSERT_EQ(unread.compare(at, one.size(), one), 0);
    // Room again: the next answer arrives.
    answers.write(one);
    EXPECT_EQ(drain(fd), one);
    close(fd);
}

TEST(BtResultFifo, LongAnswerOnlyIntoAnEmptyFifo) {
    const char* path = "/tmp/answers_long";
    pairwell::makeFifo(path);
    int fd = pairwell::openFifo(path);
    ASSERT_GE(fd, 0);
    pairwell::FifoAnswers answers(fd);
    const std::string longer(3 * PIPE_BUF, 'L');
    answers.write("{}");
    answers.write(longer);
    EXPECT_EQ(drain(fd), "{}");
    answers.write(longer);
    EXPECT_EQ(drain(fd), longer);
    close(fd);
}

TEST(BtResultFifo, MadeWithMode0666WhateverTheUmask) {
    mode_t old = umask(077);
    pairwell::makeFifo("/tmp/mode_fifo");
    umask(old);
    struct stat st;
    ASSERT_EQ(stat("/tmp/mode_fifo", &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0666u);
    // One that exists is used as it is.
    ASSERT_EQ(chmod("/tmp/mode_fifo", 0600), 0);
    pairwell::makeFifo("/tmp/mode_fifo");
    ASSERT_EQ(stat("/tmp/mode_fifo", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST(BtResultFifo, OnlyAFifoIsOpened) {
    ASSERT_EQ(close(open("/tmp/plain", O_CREAT | O_WRONLY, 0666)), 0);
    EXPECT_LT(pairwell::openFifo("/tmp/plain"), 0);
    ASSERT_EQ(mkdir("/tmp/folder", 0777), 0);
    EXPECT_LT(pairwell::openFifo("/tmp/folder"), 0);
    pairwell::makeFifo("/tmp/real_fifo");
    ASSERT_EQ(symlink("/tmp/real_fifo", "/tmp/link_fifo"), 0);
    EXPECT_LT(pairwell::openFifo("/tmp/link_fifo"), 0);
    EXPECT_LT(pairwell::openFifo("/tmp/missing"), 0);
    int fd = pairwell::openFifo("/tmp/real_fifo");
    EXPECT_GE(fd, 0);
    EXPECT_EQ(fcntl(fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    close(fd);
}
