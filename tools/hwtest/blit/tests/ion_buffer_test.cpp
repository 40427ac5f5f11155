#include "blit/ion_buffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <functional>
#include <regex>
#include <string>

#include "blit/fake_devices.h"
#include "testsupport/captured.h"
#include "testsupport/sandbox.h"

namespace blit {
namespace {

using ::testing::HasSubstr;

// The progress lines carry a fixed number each; the tests read it as "#".
std::string numbersHidden(const std::string& text) {
    return std::regex_replace(text, std::regex("ion_memory_request\\(\\d+\\)"), "ion_memory_request(#)");
}

TEST(IonSession, HeapMaskFollowsTheIommuClass) {
    struct Case {
        const char* what;
        std::function<void()> setUp;
        uint32_t mask;
    } cases[] = {
        {"no iommu", [] {}, 2},
        {"iommu class", [] { sandbox::makeDirs(kIommuClassPath); }, 1},
        {"a file in its place", [] { sandbox::writeFile(kIommuClassPath, ""); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sandbox::removeAll(kIommuClassPath);
        c.setUp();
        EXPECT_EQ(ionHeapMask(), c.mask);
        FakeIonDevice ion;
        sandbox::MemoryOutput out;
        IonSession session(ion, out.file());
        IonBuffer buffer;
        ASSERT_GT(session.ion_memory_request(&buffer, 4096), 0);
        EXPECT_EQ(buffer.heapMask, c.mask);
        ASSERT_EQ(ion.allocations.size(), 1u);
        EXPECT_EQ(ion.allocations[0].heapMask, c.mask);
        EXPECT_THAT(out.text(), HasSubstr("): ION_HEAP_TYPE 0x" + std::to_string(c.mask) + "\n"));
        session.release(&buffer);
    }
    sandbox::removeAll(kIommuClassPath);
}

TEST(IonSession, OpensTheAllocatorOnceAndMapsEachBuffer) {
    FakeIonDevice ion;
    sandbox::MemoryOutput out;
    IonSession session(ion, out.file());
    IonBuffer first, second;
    int firstFd = session.ion_memory_request(&first, 8192);
    int secondFd = session.ion_memory_request(&second, 100);
    ASSERT_GT(firstFd, 0);
    ASSERT_GT(secondFd, 0);
    EXPECT_NE(firstFd, secondFd);
    EXPECT_EQ(first.fd, firstFd);
    EXPECT_EQ(first.length, 8192u);
    EXPECT_EQ(first.flags, kIonFlagCached);
    ASSERT_EQ(ion.allocations.size(), 2u);
    EXPECT_EQ(ion.allocations[1].length, 100u);
    EXPECT_EQ(ion.allocations[1].flags, kIonFlagCached);

    // The mapping is the buffer itself, shared.
    memcpy(static_cast<char*>(first.address) + 4000, "pixels", 6);
    char back[6] = {};
    ASSERT_EQ(pread(firstFd, back, sizeof back, 4000), 6);
    EXPECT_EQ(std::string(back, 6), "pixels");

    std::string text = numbersHidden(out.text());
    EXPECT_EQ(text.find("[ion_open]"), text.rfind("[ion_open]"));
    std::regex firstRequest(
        "\\[ion_open\\]: success fd = (\\d+)\n"
        "ion_memory_request\\(#\\): ion_fd \\1\n"
        "ion_memory_request\\(#\\): ION_HEAP_TYPE 0x2\n"
        "ion_memory_request\\(#\\): ION_IOC_ALLOC succes, dmabuf-fd = " +
        std::to_string(firstFd) +
        ", size = 8192\n\n"
        "ion_memory_request\\(#\\): ion_fd \\1\n");
    EXPECT_TRUE(std::regex_search(text, firstRequest)) << text;

    session.release(&first);
    session.release(&second);
    EXPECT_EQ(first.fd, -1);
    EXPECT_EQ(ion.liveMappings(), 0);
    EXPECT_EQ(ion.openDescriptors(), 1u);  // the allocator
    session.closeAllocator();
    EXPECT_EQ(ion.openDescriptors(), 0u);
}

TEST(IonSession, FailedRequestsLeaveNothingOpen) {
    struct Case {
        const char* what;
        std::function<void(FakeIonDevice&)> setUp;
        uint64_t length;
        std::string line;
    } cases[] = {
        {"allocator does not open", [](FakeIonDevice& ion) { ion.failOpen = true; }, 4096,
         "open ion device failed!No such file or directory\n[ion_open]: success fd = -1\n"},
        {"allocation fails", [](FakeIonDevice& ion) { ion.failAllocationAt = 1; }, 4096,
         "ion_memory_request(#): ION_IOC_ALLOC err, ret = -1\n"},
        {"nothing to allocate", [](FakeIonDevice&) {}, 0,
         "ion_memory_request(#): ION_IOC_ALLOC err, ret = -1\n"},
        {"mapping fails", [](FakeIonDevice& ion) { ion.failMapAt = 1; }, 4096,
         "ion_memory_request(#): mmap err, ret 0xffffffffffffffff\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeIonDevice ion;
        c.setUp(ion);
        sandbox::MemoryOutput out;
        IonSession session(ion, out.file());
        IonBuffer buffer;
        EXPECT_EQ(session.ion_memory_request(&buffer, c.length), -1);
        EXPECT_EQ(buffer.fd, -1);
        EXPECT_EQ(buffer.address, nullptr);
        EXPECT_THAT(numbersHidden(out.text()), HasSubstr(c.line));
        EXPECT_EQ(ion.liveMappings(), 0);
        session.closeAllocator();
        EXPECT_EQ(ion.openDescriptors(), 0u);

        // The next request starts afresh.
        ion.failOpen = false;
        EXPECT_GT(session.ion_memory_request(&buffer, 64), 0);
        session.release(&buffer);
    }
}

TEST(IonSession, DriverIsMissingOnThisHost) {
    unsetenv(kIonVariable);
    std::string error;
    std::unique_ptr<IonDevice> ion = makeIonDevice(&error);
    ASSERT_TRUE(ion) << error;
    sandbox::MemoryOutput out;
    IonSession session(*ion, out.file());
    IonBuffer buffer;
    EXPECT_EQ(session.ion_memory_request(&buffer, 4096), -1);
    EXPECT_EQ(out.text(), "open ion device failed!No such file or directory\n[ion_open]: success fd = -1\n");
}

}  // namespace
}  // namespace blit
