// The key-storage library's C calls over the fake stores, so the device
// back end can be tried here by loading it by name.
#include "key_store.h"

namespace {

vaultprobe::FakeKeyStore& store() {
    static vaultprobe::FakeKeyStore fake;
    return fake;
}

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT int secure_storage_support() {
    return store().secureStorageSupport();
}
EXPORT int sunxi_secure_storage_init() {
    return store().secureStorageInit();
}
EXPORT int sunxi_secure_storage_exit(int mode) {
    return store().secureStorageExit(mode);
}
EXPORT int sunxi_secure_object_write(const char* name, const char* data, int length) {
    return store().secureObjectWrite(name, data, length);
}
EXPORT int sunxi_secure_object_read(const char* name, char* buffer, int size, int* length) {
    return store().secureObjectRead(name, buffer, size, length);
}
EXPORT int sunxi_secure_object_list() {
    return store().secureObjectList();
}
EXPORT int sunxi_secure_object_erase() {
    return store().secureObjectErase();
}
EXPORT int private_bare_key_support() {
    return store().privateBareKeySupport();
}
EXPORT int sunxi_private_store_write(const char* name, const char* data, int length) {
    return store().privateStoreWrite(name, data, length);
}
EXPORT int sunxi_private_store_read(const char* name, char* buffer, int size, int* length) {
    return store().privateStoreRead(name, buffer, size, length);
}
EXPORT int sunxi_private_store_list() {
    return store().privateStoreList();
}
EXPORT int sunxi_private_store_erase() {
    return store().privateStoreErase();
}
EXPORT int key_data_read(const char* name, char* buffer, int size, int* length) {
    return store().keyDataRead(name, buffer, size, length);
}
EXPORT int key_data_write(const char* name, const char* data, int length) {
    return store().keyDataWrite(name, data, length);
}
