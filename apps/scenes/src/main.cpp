// keyslate: choose which scene scripts are installed.
#include "keyslate.h"

int main() {
    return keyslate::run();
}
