#ifndef PANORA_EXPORT_H
#define PANORA_EXPORT_H

// Symbols of libpanora that programs use. Everything else stays internal to
// the library.
#define PANORA_API __attribute__((visibility("default")))

#endif
