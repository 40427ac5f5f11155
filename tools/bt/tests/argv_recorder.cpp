// Appends its argument vector, program name included, as one line to the
// file $ARGV_RECORD: the arguments separated by '|'.
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char** argv) {
    const char* record = getenv("ARGV_RECORD");
    if (!record)
        return 2;
    FILE* file = fopen(record, "a");
    if (!file)
        return 2;
    for (int i = 0; i < argc; ++i) fprintf(file, "%s%s", i ? "|" : "", argv[i]);
    fputc('\n', file);
    fclose(file);
    return 0;
}
