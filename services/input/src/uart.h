// Serial ports of the stick halves.
#pragma once

#include <stddef.h>
#include <sys/types.h>
#include <termios.h>

// Opens the port read-write without becoming its controlling terminal, with
// blocking reads. The descriptor, or -1.
int kavlon_uart_open(const char* path);
// The same, logging a failure only when asked (a retry stays quiet).
int pk_uart_open(const char* path, bool reportFailures);
// Speed (115200, 19200, 9600, 4800, 2400, 1200, 300; others keep the current
// speed), flow 0 none / 1 RTS-CTS, data bits 5..8, stop bits 1 or 2, parity
// 'N', 'E', 'O' or 'S'; raw mode. 0 or -1.
int kavlon_uart_set(int fd, int speed, int flow, int databits, int stopbits, int parity);
int pk_uart_set(int fd, int speed, int flow, int databits, int stopbits, int parity, bool reportFailures);
// The settings part of kavlon_uart_set, applied to `settings` only.
int kavlon_uart_config(termios* settings, int speed, int flow, int databits, int stopbits, int parity);
int kavlon_uart_Close(int fd);
// What waiting for input on a port gave.
enum class UartInput {
    Data,      // bytes were read
    TimedOut,  // nothing came in time
    Closed,    // end of file, a hang-up or an error: the port is gone
};
// Waits up to `timeoutMs` for input, then reads up to `size` bytes; *got is
// the read's result (-1 with errno set for an error).
UartInput pk_uart_wait(int fd, void* buf, size_t size, int timeoutMs, ssize_t* got);
// Waits up to 10 s for input, then reads up to `size` bytes. The read's
// result, or -1 on a time-out.
ssize_t kavlon_uart_recv(int fd, void* buf, size_t size);
// Writes all of `data`: len, or -1 (pending output flushed) on a short write.
ssize_t kavlon_uart_send(int fd, const void* data, size_t len);
// Logs the bytes as " %02X" each, then a line end.
void dump_cmd_frame(const unsigned char* data, size_t len);
