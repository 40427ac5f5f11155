#include <string.h>

#include <algorithm>

#include "key_store.h"

namespace vaultprobe {

int FakeKeyStore::secureStorageInit() {
    ++inits;
    if (failInit || !secureSupported)
        return -1;
    open_ = true;
    return 0;
}

int FakeKeyStore::secureStorageExit(int mode) {
    exits.push_back(mode);
    bool wasOpen = open_;
    open_ = false;
    return failExit || !wasOpen ? -1 : 0;
}

int FakeKeyStore::secureObjectWrite(const char* name, const char* data, int length) {
    return open_ ? write(&secure, name, data, length) : -1;
}

int FakeKeyStore::secureObjectRead(const char* name, char* buffer, int size, int* length) {
    return open_ ? read(secure, name, buffer, size, length) : -1;
}

int FakeKeyStore::secureObjectList() {
    ++secureLists;
    return 0;
}

int FakeKeyStore::secureObjectErase() {
    ++secureErases;
    secure.clear();
    return 0;
}

int FakeKeyStore::privateStoreWrite(const char* name, const char* data, int length) {
    return privateSupported ? write(&privateKeys, name, data, length) : -1;
}

int FakeKeyStore::privateStoreRead(const char* name, char* buffer, int size, int* length) {
    return privateSupported ? read(privateKeys, name, buffer, size, length) : -1;
}

int FakeKeyStore::privateStoreList() {
    ++privateLists;
    return 0;
}

int FakeKeyStore::privateStoreErase() {
    ++privateErases;
    privateKeys.clear();
    return 0;
}

int FakeKeyStore::keyDataRead(const char* name, char* buffer, int size, int* length) {
    return read(plain, name, buffer, size, length);
}

int FakeKeyStore::keyDataWrite(const char* name, const char* data, int length) {
    return write(&plain, name, data, length);
}

int FakeKeyStore::write(Store* store, const char* name, const char* data, int length) {
    if (++writes == failWriteAt || length < 0)
        return -1;
    (*store)[name] = std::string(data, static_cast<size_t>(length));
    return 0;
}

int FakeKeyStore::read(const Store& store, const char* name, char* buffer, int size, int* length) {
    if (++reads == failReadAt || size < 0)
        return -1;
    auto found = store.find(name);
    if (found == store.end())
        return -1;
    size_t count = std::min(found->second.size(), static_cast<size_t>(size));
    memcpy(buffer, found->second.data(), count);
    *length = static_cast<int>(count);
    return 0;
}

}  // namespace vaultprobe
