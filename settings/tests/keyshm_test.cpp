#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "statora/keyshm.h"

namespace {

// Runs `body` in a child process; returns its exit status.
int inChild(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0)
        _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(KeyShm, FirstAttachCreatesZeroedSegmentSilently) {
    KeyShmInfo info{};
    testing::internal::CaptureStderr();
    int id = InitKeyShm(&info);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_GE(id, 0);
    EXPECT_EQ(info.id, id);

    shmid_ds ds{};
    ASSERT_EQ(shmctl(id, IPC_STAT, &ds), 0);
    EXPECT_EQ(ds.shm_segsz, 80u);
    EXPECT_EQ(ds.shm_perm.mode & 0777, 0666u);
    EXPECT_EQ(ds.shm_perm.__key, 0x4E4F4D4B);
    for (int k = 0; k < MONITOR_VALUE_MAX; ++k) EXPECT_EQ(GetKeyShm(&info, static_cast<MonitorValue>(k)), 0);
    EXPECT_EQ(UninitKeyShm(&info), 0);
}

TEST(KeyShm, OtherProcessesShareSlotsInOrder) {
    KeyShmInfo info{};
    int id = InitKeyShm(&info);
    ASSERT_GE(id, 0);
    for (int k = 0; k < MONITOR_VALUE_MAX; ++k) SetKeyShm(&info, static_cast<MonitorValue>(k), k * 3 - 7);

    // Another process attaches silently, gets the same id, and sees the
    // slots as 20 consecutive native int32 values.
    EXPECT_EQ(inChild([id] {
                  KeyShmInfo other{};
                  testing::internal::CaptureStderr();
                  int otherId = InitKeyShm(&other);
                  if (!testing::internal::GetCapturedStderr().empty())
                      return 1;
                  if (otherId != id)
                      return 2;
                  auto* raw = static_cast<int32_t*>(shmat(id, nullptr, SHM_RDONLY));
                  for (int k = 0; k < MONITOR_VALUE_MAX; ++k) {
                      if (raw[k] != k * 3 - 7)
                          return 3;
                  }
                  if (GetKeyShm(&other, MONITOR_VOLUME) != -7)
                      return 4;
                  SetKeyShm(&other, MONITOR_B_CONFIRM, 1);
                  return UninitKeyShm(&other) == 0 ? 0 : 5;
              }),
              0);
    EXPECT_EQ(GetKeyShm(&info, MONITOR_B_CONFIRM), 1);
    UninitKeyShm(&info);

    // Detaching everywhere keeps the values for the next attach.
    KeyShmInfo again{};
    ASSERT_EQ(InitKeyShm(&again), id);
    EXPECT_EQ(GetKeyShm(&again, MONITOR_DIM_TIME), 13 * 3 - 7);
    UninitKeyShm(&again);
}

TEST(KeyShm, SegmentOfAnotherSizeIsRefused) {
    // Start from no segment, whatever earlier tests in this process left.
    int old = shmget(0x4E4F4D4B, 0, 0);
    if (old >= 0)
        shmctl(old, IPC_RMID, nullptr);
    int small = shmget(0x4E4F4D4B, 40, IPC_CREAT | IPC_EXCL | 0666);
    ASSERT_GE(small, 0);
    KeyShmInfo info{};
    testing::internal::CaptureStderr();
    EXPECT_EQ(InitKeyShm(&info), -1);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[InitKeyShm]: create shm fail : File exists, size 80\n"), std::string::npos) << err;
    EXPECT_NE(err.find("[InitKeyShm]: shmget failed, error is Invalid argument, size 80\n"),
              std::string::npos)
        << err;
    EXPECT_LT(info.id, 0);

    testing::internal::CaptureStderr();
    EXPECT_EQ(GetKeyShm(&info, MONITOR_VOLUME), -1);
    EXPECT_EQ(SetKeyShm(&info, MONITOR_VOLUME, 3), -1);
    EXPECT_EQ(UninitKeyShm(&info), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[GetKeyShm] invalid addr\n[SetKeyShm] invalid addr\n[UninitKeyShm] invalid addr\n");
    shmctl(small, IPC_RMID, nullptr);
}

TEST(KeyShm, InvalidHandlesAndKeysFailWithoutTouchingMemory) {
    KeyShmInfo zeroed{};
    KeyShmInfo failed{-1, reinterpret_cast<KeyShmValue*>(-1)};
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetKeyShm(&zeroed, MONITOR_VOLUME), -1);
    EXPECT_EQ(SetKeyShm(&failed, MONITOR_VOLUME, 1), -1);
    EXPECT_EQ(GetKeyShm(nullptr, MONITOR_VOLUME), -1);
    testing::internal::GetCapturedStderr();

    KeyShmInfo info{};
    ASSERT_GE(InitKeyShm(&info), 0);
    for (int key : {-1, 20, 21, 1 << 30}) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(SetKeyShm(&info, static_cast<MonitorValue>(key), 5), -1) << key;
        EXPECT_EQ(GetKeyShm(&info, static_cast<MonitorValue>(key)), -1) << key;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[SetKeyShm] invalid addr\n[GetKeyShm] invalid addr\n");
    }

    // A detached handle is invalid, not dangling.
    EXPECT_EQ(UninitKeyShm(&info), 0);
    EXPECT_LT(info.id, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(GetKeyShm(&info, MONITOR_VOLUME), -1);
    EXPECT_EQ(UninitKeyShm(&info), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[GetKeyShm] invalid addr\n[UninitKeyShm] invalid addr\n");
}

TEST(KeyShm, GlobalHandleIsExported) {
    ASSERT_GE(InitKeyShm(&gShmInfo), 0);
    EXPECT_EQ(SetKeyShm(&gShmInfo, MONITOR_MUTE, 1), 0);
    EXPECT_EQ(GetKeyShm(&gShmInfo, MONITOR_MUTE), 1);
    EXPECT_EQ(UninitKeyShm(&gShmInfo), 0);
}

}  // namespace
