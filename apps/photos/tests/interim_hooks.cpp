#include "panora/hooks.h"
char* gThemePath = nullptr;
bool file_filter(const char*, const char*) {
    return false;
}
TextMenuItem* file_handler(const char*, const char*, int) {
    return nullptr;
}
void initJoyStick() {}
