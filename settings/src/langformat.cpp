#include "statora/langformat.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include <string>

namespace {

// Longest field width or precision a format may give, in digits: a larger
// one (a width of a billion) makes printf run for seconds and allocate as
// much.
constexpr int kFieldDigits = 3;

// Skips the digits at *p; false when there are more than kFieldDigits.
bool skipField(const char*& p) {
    const char* start = p;
    while (*p >= '0' && *p <= '9') ++p;
    return p - start <= kFieldDigits;
}

// Skips a field width or precision at *p: digits, or a star, which takes an
// int argument. False for more than kFieldDigits digits, and for digits
// after a star: printf ends the conversion there ("%*3d" prints "%53d" for
// a width of 5), so the arguments after it would be read one place early.
bool skipWidth(const char*& p, std::string* types) {
    if (*p != '*')
        return skipField(p);
    types->push_back('i');
    ++p;
    return !(*p >= '0' && *p <= '9');
}

// The argument types a format consumes, one letter each, or false when the
// format holds something a translation may not use.
bool argumentTypes(const char* format, std::string* types) {
    types->clear();
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%' || *p == 'm')
            continue;  // no argument
        // An argument position (digits then '$') is refused.
        const char* q = p;
        while (*q >= '0' && *q <= '9') ++q;
        if (*q == '$')
            return false;
        while (*p && strchr("-+ #0'I", *p)) ++p;
        if (!skipWidth(p, types))
            return false;
        if (*p == '.') {
            ++p;
            if (!skipWidth(p, types))
                return false;
        }
        // Length modifier, folded to the size of the argument it means.
        char size = 0;
        if (p[0] == 'h') {
            p += (p[1] == 'h') ? 2 : 1;
        } else if (p[0] == 'l' && p[1] == 'l') {
            size = 'L';
            p += 2;
        } else if (*p && strchr("lLqjzZt", *p)) {
            size = (*p == 'q') ? 'L' : (*p == 'Z') ? 'z' : *p;
            ++p;
        }
        switch (*p) {
            case 'd':
            case 'i':
            case 'o':
            case 'u':
            case 'x':
            case 'X':
                if (size == 'L' || size == 'l' || size == 'j' || size == 'z' || size == 't')
                    types->push_back(size);
                else if (size == 0)
                    types->push_back('i');
                else
                    return false;
                break;
            case 'c':
                if (size == 0)
                    types->push_back('i');
                else if (size == 'l')
                    types->push_back('w');
                else
                    return false;
                break;
            case 'C':
                if (size != 0)
                    return false;
                types->push_back('w');
                break;
            case 'e':
            case 'E':
            case 'f':
            case 'F':
            case 'g':
            case 'G':
            case 'a':
            case 'A':
                if (size == 0 || size == 'l')
                    types->push_back('d');
                else if (size == 'L')
                    types->push_back('D');
                else
                    return false;
                break;
            case 's':
                if (size == 0)
                    types->push_back('s');
                else if (size == 'l')
                    types->push_back('S');
                else
                    return false;
                break;
            case 'S':
                if (size != 0)
                    return false;
                types->push_back('S');
                break;
            case 'p':
                if (size != 0)
                    return false;
                types->push_back('p');
                break;
            default:  // %n, an unknown conversion, or the text ends inside one
                return false;
        }
    }
    return true;
}

const char* chooseFormat(const char* translated, const char* builtin) {
    if (!builtin)
        return "";
    if (!translated || translated == builtin)
        return builtin;
    std::string wanted, offered;
    if (!argumentTypes(builtin, &wanted))
        return builtin;
    if (!argumentTypes(translated, &offered) || offered != wanted)
        return builtin;
    return translated;
}

}  // namespace

int formatTranslated(char* buf, size_t size, const char* translated, const char* builtin, ...) {
    va_list args;
    va_start(args, builtin);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = vsnprintf(buf, size, chooseFormat(translated, builtin), args);
#pragma GCC diagnostic pop
    va_end(args);
    return n;
}
