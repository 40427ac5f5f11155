// glimlens, the photo viewer.
#include "glimlens.h"
#include "mediaview/app.h"

int main(int argc, char** argv) {
    setMediaProfile(photoProfile());
    return runMediaApp(argc, argv);
}
