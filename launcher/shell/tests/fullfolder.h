// A folder on a small file system of its own, for tests of writes that fail
// for want of room: mounted over the folder, filled up on request, and
// unmounted when the object goes.
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>

#include <string>

class FullFolder {
public:
    // Mounts a 16 KiB file system on dir (a failure when it cannot).
    explicit FullFolder(const std::string& dir) : mDir(dir) {
        mMounted = mount("full", dir.c_str(), "tmpfs", 0, "size=16k") == 0;
        EXPECT_TRUE(mMounted) << dir << ": " << strerror(errno);
    }
    ~FullFolder() {
        if (mMounted)
            umount2(mDir.c_str(), MNT_DETACH);
    }
    FullFolder(const FullFolder&) = delete;
    FullFolder& operator=(const FullFolder&) = delete;
    bool mounted() const { return mMounted; }

    // Writes "filler" until not one byte more fits.
    void fill() const {
        int fd = open((mDir + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << strerror(errno);
        char block[512] = {};
        while (write(fd, block, sizeof block) > 0) {
        }
        while (write(fd, block, 1) > 0) {
        }
        close(fd);
    }

private:
    std::string mDir;
    bool mMounted = false;
};
