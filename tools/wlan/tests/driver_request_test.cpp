// Requests to the target itself: reboot, reconnect, firmware and SDD
// downloads in chunks, and the boot wait they end with.
#include <gtest/gtest.h>

#include <string>

#include "target_rig.h"

namespace {

using namespace xqvtest;

Bytes imageRecord(uint32_t flags, const Bytes& bytes) {
    return words({flags, static_cast<uint32_t>(bytes.size())}) + bytes;
}

Bytes patterned(size_t size) {
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 7);
    return bytes;
}

int request(TargetRig& rig, uint32_t id, Bytes& data) {
    return xqv::Target_Request(rig.target, id, data.data(), data.size());
}

// The driver answers a reboot with a boot indication.
void bootOnReboot(FakeDriver& fake) {
    fake.on(1023, [](FakeDriver& driver, const Request&) { driver.sendBoot(1, 0); });
}

// The driver answers the last chunk of an image with a boot indication.
void bootAfterLastChunk(FakeDriver& fake, uint16_t chunkId, uint32_t state) {
    fake.on(chunkId, [state](FakeDriver& driver, const Request& chunk) {
        if (chunk.u32(8) & 2)
            driver.sendBoot(state, 0);
    });
}

void makeFirmwareReady(TargetRig& rig) {
    rig.fake.sendBoot(3, 0);
    ASSERT_TRUE(rig.sync());
    ASSERT_TRUE(rig.link()->firmwareReady);
}

TEST(DriverRequests, AnImageGoesInChunksWithOffsetsAndFlags) {
    struct Chunk {
        uint32_t offset;
        uint32_t flags;
        uint16_t length;
    };
    struct Case {
        size_t size;
        uint32_t imageFlags;
        std::vector<Chunk> chunks;
    };
    const Case cases[] = {
        {2500, 0, {{0, 1, 1036}, {1024, 0, 1036}, {2048, 2, 464}}},
        {2500, 8, {{0, 5, 1036}, {1024, 4, 1036}, {2048, 6, 464}}},
        {2048, 0, {{0, 1, 1036}, {1024, 2, 1036}}},
        {1024, 0, {{0, 2, 1036}}},
        {1, 8, {{0, 6, 13}}},
    };
    for (const Case& c : cases) {
        TargetRig rig;
        makeFirmwareReady(rig);
        bootAfterLastChunk(rig.fake, 1022, 1);
        const Bytes image = patterned(c.size);
        Bytes record = imageRecord(c.imageFlags, image);
        EXPECT_EQ(request(rig, 1, record), 1) << c.size;

        std::vector<Request> chunks = rig.fake.requestsWithId(1022);
        ASSERT_EQ(chunks.size(), c.chunks.size()) << c.size;
        Bytes sent;
        for (size_t i = 0; i < chunks.size(); ++i) {
            EXPECT_EQ(chunks[i].message.size(), c.chunks[i].length) << c.size << " chunk " << i;
            EXPECT_EQ(chunks[i].u32(4), c.chunks[i].offset) << c.size << " chunk " << i;
            EXPECT_EQ(chunks[i].u32(8), c.chunks[i].flags) << c.size << " chunk " << i;
            sent.insert(sent.end(), chunks[i].message.begin() + 12, chunks[i].message.end());
        }
        EXPECT_EQ(sent, image) << c.size;
        EXPECT_TRUE(rig.fake.requestsWithId(1023).empty()) << "the firmware was ready: no reboot";
    }
    TargetRig rig;
    makeFirmwareReady(rig);
    bootAfterLastChunk(rig.fake, 1022, 1);
    Bytes record = imageRecord(0, patterned(2500));
    ASSERT_EQ(request(rig, 1, record), 1);
    EXPECT_TRUE(rig.capture.hasNote("\rFW Download Remaining = 0001476 bytes\n"));
    EXPECT_TRUE(rig.capture.hasNote("\rFW Download Remaining = 0000000 bytes\n"));
    EXPECT_NE(rig.capture.out().find("Target_Request\ntarget_driver_request:  MsgId: 0x1\n"),
              std::string::npos);
}

TEST(DriverRequests, RebootAndReconnectWaitForABootIndication) {
    struct Case {
        uint32_t request;
        uint16_t message;
        bool driverAnswers;
        int result;
        const char* printed;
    };
    const Case cases[] = {
        {2, 1023, true, 1, "Requsting firmware to reboot board\n"},
        {2, 1023, false, 0, "Requsting firmware to reboot board\n"},
        {18, 1020, true, 1, "Sending BOOT Indication to indicate Reconnect\n"},
        {18, 1020, false, 0, "Sending BOOT Indication to indicate Reconnect\n"},
    };
    for (const Case& c : cases) {
        TargetRig rig;
        if (c.driverAnswers)
            rig.fake.on(c.message, [](FakeDriver& driver, const Request&) { driver.sendBoot(1, 0); });
        EXPECT_EQ(xqv::Target_Request(rig.target, c.request, nullptr, 0), c.result) << c.request;
        std::vector<Request> sent = rig.fake.requestsWithId(c.message);
        ASSERT_EQ(sent.size(), 1u) << c.request;
        EXPECT_EQ(sent[0].message.size(), 4u);
        EXPECT_NE(rig.capture.out().find(c.printed), std::string::npos) << c.request;
        EXPECT_EQ(rig.capture.hasNote("The UART boot loader is not running\n"), !c.driverAnswers)
            << c.request;
    }
}

TEST(DriverRequests, AFirmwareDownloadRebootsATargetThatIsNotReady) {
    TargetRig rig;
    bootOnReboot(rig.fake);
    bootAfterLastChunk(rig.fake, 1022, 3);
    Bytes record = imageRecord(0, patterned(1500));
    EXPECT_EQ(request(rig, 1, record), 1);
    auto requests = rig.fake.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].id(), 1023);
    EXPECT_EQ(requests[1].id(), 1022);
    EXPECT_EQ(requests[2].id(), 1022);
}

TEST(DriverRequests, AFirmwareDownloadWithoutBootIndicationsFails) {
    TargetRig rig;
    Bytes record = imageRecord(0, patterned(1500));
    EXPECT_EQ(request(rig, 1, record), 0);
    EXPECT_EQ(rig.fake.requestsWithId(1023).size(), 2u) << "rebooted twice";
    EXPECT_TRUE(rig.fake.requestsWithId(1022).empty()) << "no chunk without a boot";
    EXPECT_TRUE(rig.capture.hasNote("Trying again...\n"));
    EXPECT_TRUE(rig.capture.hasNote("Kindly Reboot the versatile board!\n"));

    // Rebooted, but no boot indication after the image.
    TargetRig second;
    bootOnReboot(second.fake);
    Bytes again = imageRecord(0, patterned(100));
    EXPECT_EQ(request(second, 1, again), 0);
    EXPECT_EQ(second.fake.requestsWithId(1022).size(), 1u);
}

TEST(DriverRequests, AnSddDownloadReportsSuccessOnceItsChunksAreSent) {
    for (bool accepted : {true, false}) {
        TargetRig rig;
        bootOnReboot(rig.fake);
        if (accepted)
            bootAfterLastChunk(rig.fake, 1021, 4);
        Bytes record = imageRecord(0, patterned(1100));
        EXPECT_EQ(request(rig, 8, record), 1) << accepted;
        EXPECT_EQ(rig.fake.requestsWithId(1023).size(), 1u) << "nothing was set: a reboot first";
        std::vector<Request> chunks = rig.fake.requestsWithId(1021);
        ASSERT_EQ(chunks.size(), 2u);
        EXPECT_EQ(chunks[0].u32(8), 1u);
        EXPECT_EQ(chunks[1].u32(8), 2u);
        EXPECT_EQ(rig.link()->sddAccepted, accepted);
        EXPECT_EQ(
            rig.capture.hasNote("Target SDD Send Failed, Reporting success for FPGA compatibility! This is "
                                "OK for FPGA only\n"),
            !accepted);
        EXPECT_TRUE(rig.capture.hasNote("\rSDD Download Remaining = 0000000 bytes"));
    }
}

TEST(DriverRequests, EmptyMalformedAndOtherRequests) {
    TargetRig rig;
    Bytes empty = imageRecord(0, {});
    EXPECT_EQ(request(rig, 1, empty), 1);
    EXPECT_EQ(request(rig, 8, empty), 1);
    Bytes lying = words({0, 5000}) + Bytes(10);  // a size beyond the record
    EXPECT_EQ(request(rig, 1, lying), 0);
    Bytes tooShort(4);
    EXPECT_EQ(request(rig, 8, tooShort), 0);

    Bytes data(16, 0xFF);
    EXPECT_EQ(request(rig, 0x110, data), 1) << "id 16 (low 8 bits): ignored";
    EXPECT_EQ(data, Bytes(16, 0));
    EXPECT_TRUE(rig.capture.hasNote("Ignoring all the driver requests...except start\n"));
    ASSERT_TRUE(rig.sync());
    for (const Request& sent : rig.fake.requests()) ADD_FAILURE() << "sent id " << sent.id();

    EXPECT_EQ(xqv::Target_Request(nullptr, 2, nullptr, 0), 0);
    EXPECT_TRUE(rig.capture.hasNote("Target_Request(): not initialised\n"));
    EXPECT_EQ(xqv::Target_SendToAdapter(nullptr, data.data(), 0), 0);
    EXPECT_TRUE(rig.capture.hasNote("Target_SendToAdapter(): not initialised\n"));
}

TEST(DriverRequests, TargetInitRefusesWhatItCannotUse) {
    xqvtest::ConsoleCapture capture;
    xqv::ConsoleScope scope(capture.console());
    auto callback = [](void*, const uint8_t*) {};
    xqv::TargetConfig config;
    config.hiApiVersion = 0x427;
    xqv::TargetConfig oldVersion;
    oldVersion.hiApiVersion = 0x327;
    struct Case {
        xqv::ReceiveCallback callback;
        const xqv::TargetConfig* config;
        const char* noted;
    };
    const Case cases[] = {
        {nullptr, &config, "Target_Init(), no receive callback.\n"},
        {callback, nullptr, "Target_Init(), null pCfg.\n"},
        {callback, &oldVersion, "Target_Init(), incompatible HI API version.\n"},
    };
    for (const Case& c : cases) {
        xqv::Target* target = xqv::Target_Create();
        EXPECT_EQ(xqv::Target_Init(target, c.config, c.callback, nullptr), 0) << c.noted;
        EXPECT_TRUE(capture.hasNote(c.noted)) << c.noted;
        xqv::Target_Destroy(target);
    }
    EXPECT_EQ(xqv::Target_Init(nullptr, &config, callback, nullptr), 0);
    EXPECT_EQ(capture.out(), "") << "these go to the diagnostic channel only";
}

}  // namespace
