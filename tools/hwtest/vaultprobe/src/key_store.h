// The chip's key storage as vaultprobe uses it: the secure storage, the
// private store and the plain key read and write, with the vendor library's
// calls and results. Back ends are chosen by name at run time:
//
//     KAVLON_SECKEY=device[:LIBRARY]   the vendor library (default "libsec_key.so"),
//                                      loaded at run time
//     KAVLON_SECKEY=fake               three stores in this process's memory
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vaultprobe {

inline constexpr const char* kKeyStoreVariable = "KAVLON_SECKEY";
inline constexpr const char* kVendorLibrary = "libsec_key.so";

class KeyStore {
public:
    virtual ~KeyStore() = default;
    // 0 when the secure storage is available.
    virtual int secureStorageSupport() = 0;
    // Negative on failure.
    virtual int secureStorageInit() = 0;
    // `mode` 1 after writing, 0 otherwise; negative on failure.
    virtual int secureStorageExit(int mode) = 0;
    virtual int secureObjectWrite(const char* name, const char* data, int length) = 0;
    // Negative on failure; the value in `buffer` (at most `size` bytes).
    virtual int secureObjectRead(const char* name, char* buffer, int size, int* length) = 0;
    virtual int secureObjectList() = 0;
    virtual int secureObjectErase() = 0;
    // 0 when the private store is available.
    virtual int privateBareKeySupport() = 0;
    // Non-zero on failure.
    virtual int privateStoreWrite(const char* name, const char* data, int length) = 0;
    virtual int privateStoreRead(const char* name, char* buffer, int size, int* length) = 0;
    virtual int privateStoreList() = 0;
    virtual int privateStoreErase() = 0;
    // The plain read and write; negative on failure.
    virtual int keyDataRead(const char* name, char* buffer, int size, int* length) = 0;
    virtual int keyDataWrite(const char* name, const char* data, int length) = 0;
};

// The back end KAVLON_SECKEY names; null with the reason in `error`.
std::unique_ptr<KeyStore> makeKeyStore(std::string* error);
// The back end `value` names ("device", "device:LIBRARY", "fake").
std::unique_ptr<KeyStore> makeKeyStoreFor(const std::string& value, std::string* error);

// Three stores in memory: the secure storage, the private store and the
// plain keys. Any call fails on request; everything done is counted.
class FakeKeyStore : public KeyStore {
public:
    using Store = std::map<std::string, std::string>;
    Store secure;
    Store privateKeys;
    Store plain;

    bool secureSupported = true;
    bool privateSupported = true;
    // Failures on request. Writes and reads are counted over the three
    // stores from 1; 0 for none.
    bool failInit = false;
    bool failExit = false;
    int failWriteAt = 0;
    int failReadAt = 0;

    // What happened.
    int inits = 0;
    std::vector<int> exits;  // the mode of each exit
    int writes = 0;
    int reads = 0;
    int secureLists = 0, secureErases = 0, privateLists = 0, privateErases = 0;
    bool secureOpen() const { return open_; }

    int secureStorageSupport() override { return secureSupported ? 0 : -1; }
    int secureStorageInit() override;
    int secureStorageExit(int mode) override;
    int secureObjectWrite(const char* name, const char* data, int length) override;
    int secureObjectRead(const char* name, char* buffer, int size, int* length) override;
    int secureObjectList() override;
    int secureObjectErase() override;
    int privateBareKeySupport() override { return privateSupported ? 0 : -1; }
    int privateStoreWrite(const char* name, const char* data, int length) override;
    int privateStoreRead(const char* name, char* buffer, int size, int* length) override;
    int privateStoreList() override;
    int privateStoreErase() override;
    int keyDataRead(const char* name, char* buffer, int size, int* length) override;
    int keyDataWrite(const char* name, const char* data, int length) override;

private:
    int write(Store* store, const char* name, const char* data, int length);
    int read(const Store& store, const char* name, char* buffer, int size, int* length);

    bool open_ = false;
};

}  // namespace vaultprobe
