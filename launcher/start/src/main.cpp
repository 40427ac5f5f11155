#include "portico/start.h"

int main(int argc, char** argv) {
    return portico::porticoMain(argc, argv);
}
