// scripts/check-exports.sh reads the name column of nm's listing, whatever
// the width of the addresses (8 digits on a 32-bit device, 16 on 64-bit).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "testsupport/sandbox.h"

namespace {

const std::string kScript =
    (std::filesystem::path(__FILE__).parent_path() / "../../scripts/check-exports.sh").lexically_normal();

TEST(CheckExports, NamesAreFoundWhateverTheAddressWidth) {
    const std::string listings[] = {
        "00001234 T InitKeyShm\n0000abcd D gShmInfo\n00002000 T statora::replaceFile(char const*, char "
        "const*)\n",
        "0000000000001234 T InitKeyShm\n000000000000abcd D gShmInfo\n"
        "0000000000002000 T statora::replaceFile(char const*, char const*)\n",
    };
    for (const std::string& listing : listings) {
        SCOPED_TRACE(listing.substr(0, 20));
        sandbox::writeFile("/tmp/nm-listing", listing);
        sandbox::fakeTool("nm", "cat /tmp/nm-listing");
        auto found = sandbox::run({kScript, "lib.so", "InitKeyShm", "gShmInfo"});
        EXPECT_EQ(found.status, 0) << found.out;
        EXPECT_EQ(sandbox::run({kScript, "-C", "lib.so", "statora::replaceFile"}).status, 0);
        auto missing = sandbox::run({kScript, "lib.so", "InitKeyShm", "Init", "tprintf"});
        EXPECT_EQ(missing.status, 1);
        EXPECT_EQ(missing.out, "lib.so does not export Init\nlib.so does not export tprintf\n");
    }
}

}  // namespace
