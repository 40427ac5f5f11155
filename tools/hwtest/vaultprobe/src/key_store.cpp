#include "key_store.h"

#include <dlfcn.h>
#include <stdio.h>

#include "statora/backend.h"

namespace vaultprobe {

namespace {

// The vendor library's calls, found by name when it loads. Without the
// library (or a call of it) both stores are unavailable and every call fails.
class LibraryKeyStore : public KeyStore {
public:
    explicit LibraryKeyStore(const std::string& path) {
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = dlerror();
            fprintf(stderr, "%s\n", why ? why : path.c_str());
            return;
        }
        find(&support_, "secure_storage_support");
        find(&init_, "sunxi_secure_storage_init");
        find(&exit_, "sunxi_secure_storage_exit");
        find(&secureWrite_, "sunxi_secure_object_write");
        find(&secureRead_, "sunxi_secure_object_read");
        find(&secureList_, "sunxi_secure_object_list");
        find(&secureErase_, "sunxi_secure_object_erase");
        find(&privateSupport_, "private_bare_key_support");
        find(&privateWrite_, "sunxi_private_store_write");
        find(&privateRead_, "sunxi_private_store_read");
        find(&privateList_, "sunxi_private_store_list");
        find(&privateErase_, "sunxi_private_store_erase");
        find(&plainRead_, "key_data_read");
        find(&plainWrite_, "key_data_write");
    }
    ~LibraryKeyStore() override {
        if (handle_)
            dlclose(handle_);
    }
    LibraryKeyStore(const LibraryKeyStore&) = delete;
    LibraryKeyStore& operator=(const LibraryKeyStore&) = delete;

    int secureStorageSupport() override { return support_ ? support_() : kUnavailable; }
    int secureStorageInit() override { return init_ ? init_() : kUnavailable; }
    int secureStorageExit(int mode) override { return exit_ ? exit_(mode) : kUnavailable; }
    int secureObjectWrite(const char* name, const char* data, int length) override {
        return secureWrite_ ? secureWrite_(name, data, length) : kUnavailable;
    }
    int secureObjectRead(const char* name, char* buffer, int size, int* length) override {
        return secureRead_ ? secureRead_(name, buffer, size, length) : kUnavailable;
    }
    int secureObjectList() override { return secureList_ ? secureList_() : kUnavailable; }
    int secureObjectErase() override { return secureErase_ ? secureErase_() : kUnavailable; }
    int privateBareKeySupport() override { return privateSupport_ ? privateSupport_() : kUnavailable; }
    int privateStoreWrite(const char* name, const char* data, int length) override {
        return privateWrite_ ? privateWrite_(name, data, length) : kUnavailable;
    }
    int privateStoreRead(const char* name, char* buffer, int size, int* length) override {
        return privateRead_ ? privateRead_(name, buffer, size, length) : kUnavailable;
    }
    int privateStoreList() override { return privateList_ ? privateList_() : kUnavailable; }
    int privateStoreErase() override { return privateErase_ ? privateErase_() : kUnavailable; }
    int keyDataRead(const char* name, char* buffer, int size, int* length) override {
        return plainRead_ ? plainRead_(name, buffer, size, length) : kUnavailable;
    }
    int keyDataWrite(const char* name, const char* data, int length) override {
        return plainWrite_ ? plainWrite_(name, data, length) : kUnavailable;
    }

private:
    using Query = int (*)();
    using Exit = int (*)(int);
    using Write = int (*)(const char* name, const char* data, int length);
    using Read = int (*)(const char* name, char* buffer, int size, int* length);

    static constexpr int kUnavailable = -1;

    template <class Function>
    void find(Function* into, const char* name) {
        *into = reinterpret_cast<Function>(dlsym(handle_, name));
    }

    void* handle_ = nullptr;
    Query support_ = nullptr;
    Query init_ = nullptr;
    Exit exit_ = nullptr;
    Write secureWrite_ = nullptr;
    Read secureRead_ = nullptr;
    Query secureList_ = nullptr;
    Query secureErase_ = nullptr;
    Query privateSupport_ = nullptr;
    Write privateWrite_ = nullptr;
    Read privateRead_ = nullptr;
    Query privateList_ = nullptr;
    Query privateErase_ = nullptr;
    Read plainRead_ = nullptr;
    Write plainWrite_ = nullptr;
};

std::unique_ptr<KeyStore> makeLibrary(const std::string& arg, std::string*) {
    return std::make_unique<LibraryKeyStore>(arg.empty() ? kVendorLibrary : arg);
}

std::unique_ptr<KeyStore> makeFake(const std::string&, std::string*) {
    return std::make_unique<FakeKeyStore>();
}

const statora::Backend<KeyStore> kKeyStores[] = {
    {"device", makeLibrary},
    {"fake", makeFake},
};

}  // namespace

std::unique_ptr<KeyStore> makeKeyStore(std::string* error) {
    return statora::makeBackend(kKeyStoreVariable, kKeyStores, error);
}

std::unique_ptr<KeyStore> makeKeyStoreFor(const std::string& value, std::string* error) {
    return statora::makeBackendFor(value, kKeyStores, error);
}

}  // namespace vaultprobe
