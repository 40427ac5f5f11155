#ifndef STATORA_EXPORT_H
#define STATORA_EXPORT_H

/* Symbols of libstatora that programs and outside front ends call. */
#define STATORA_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define STATORA_EXTERN_C_BEGIN extern "C" {
#define STATORA_EXTERN_C_END }
#else
#define STATORA_EXTERN_C_BEGIN
#define STATORA_EXTERN_C_END
#endif

#endif
