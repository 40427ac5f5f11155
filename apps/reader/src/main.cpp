// pagewick, the book reader.
#include "mediaview/app.h"
#include "pagewick.h"

int main(int argc, char** argv) {
    setMediaProfile(bookProfile());
    return runMediaApp(argc, argv);
}
