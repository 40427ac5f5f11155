#include "statora/keyshm.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <atomic>

KeyShmInfo gShmInfo;

namespace {

KeyShmValue* const kFailedAddr = reinterpret_cast<KeyShmValue*>(-1);

// The handle and the key both come from callers; a key outside the record
// would reach past the segment.
int32_t* slot(KeyShmInfo* info, MonitorValue key, const char* op) {
    if (!statora::isAttached(info) || static_cast<unsigned>(key) >= MONITOR_VALUE_MAX) {
        fprintf(stderr, "[%s] invalid addr\n", op);
        return nullptr;
    }
    return &info->addr->monValues[key];
}

}  // namespace

bool statora::isAttached(const KeyShmInfo* info) {
    return info && info->id >= 0 && info->addr && info->addr != kFailedAddr;
}

int InitKeyShm(KeyShmInfo* info) {
    info->id = shmget(KEY_SHM_KEY, KEY_SHM_SIZE, IPC_CREAT | IPC_EXCL | 0666);
    if (info->id < 0) {
        // An existing segment is the normal case and stays silent, unless it
        // then cannot be used (another size or mode).
        int createErr = errno;
        if (createErr != EEXIST) {
            fprintf(stderr, "[%s]: create shm fail : %s, size %d\n", __func__, strerror(createErr),
                    KEY_SHM_SIZE);
        }
        info->id = shmget(KEY_SHM_KEY, KEY_SHM_SIZE, IPC_CREAT | 0666);
        if (info->id < 0) {
            int err = errno;
            if (createErr == EEXIST) {
                fprintf(stderr, "[%s]: create shm fail : %s, size %d\n", __func__, strerror(createErr),
                        KEY_SHM_SIZE);
            }
            errno = err;
            fprintf(stderr, "[%s]: shmget failed, error is %s, size %d\n", __func__, strerror(errno),
                    KEY_SHM_SIZE);
            info->addr = kFailedAddr;
            return -1;
        }
    }
    info->addr = static_cast<KeyShmValue*>(shmat(info->id, nullptr, 0));
    if (info->addr == kFailedAddr) {
        fprintf(stderr, "[%s]: shmat failed, error is %s\n", __func__, strerror(errno));
        return -1;
    }
    return info->id;
}

int SetKeyShm(KeyShmInfo* info, MonitorValue key, int value) {
    int32_t* p = slot(info, key, __func__);
    if (!p)
        return -1;
    std::atomic_ref<int32_t>(*p).store(value, std::memory_order_release);
    return 0;
}

int GetKeyShm(KeyShmInfo* info, MonitorValue key) {
    int32_t* p = slot(info, key, __func__);
    if (!p)
        return -1;
    return std::atomic_ref<int32_t>(*p).load(std::memory_order_acquire);
}

int UninitKeyShm(KeyShmInfo* info) {
    if (!statora::isAttached(info)) {
        fprintf(stderr, "[%s] invalid addr\n", __func__);
        return -1;
    }
    int rc = shmdt(info->addr);
    // A detached handle must not look attached: later calls fail cleanly.
    info->id = -1;
    info->addr = kFailedAddr;
    return rc;
}
