// formatTranslated with a translated text against the built-in formats of
// the system's texts, each called with the arguments its built-in text
// takes. The C library's own reading of a format (parse_printf_format) is
// the judge: a translation that is used must take arguments of the same
// kinds, in the same order, as the built-in text, and never write through
// one (%n). The output also stays within what field widths of three digits
// can give. The input's first byte picks the built-in format; the rest is
// the translation.
#include <errno.h>
#include <printf.h>
#include <stdint.h>
#include <string.h>
#include <wchar.h>

#include <string>
#include <vector>

#include "statora/langformat.h"
#include "support.h"

namespace {

// How an argument travels through a variable argument list: what a printf
// conversion and the argument it gets must agree on.
enum Kind { Int, Long, Double, LongDouble, String, WideString, Pointer, Bad };

// glibc's parse_printf_format reads the integer conversions "%Ld" and "%qd"
// as taking an int and "%ls" as taking a narrow string, while printf itself
// takes a long long and a wide string for them: the judge reads them as
// "%lld" and "%S".
std::string spelledForTheJudge(const char* format) {
    std::string out;
    for (const char* p = format; *p; ++p) {
        out += *p;
        if (*p != '%')
            continue;
        const char* q = p + 1;
        while (*q && strchr("-+ #0'I123456789.*$", *q)) ++q;
        if ((*q == 'L' || *q == 'q') && q[1] && strchr("diouxX", q[1])) {
            out.append(p + 1, q);
            out += "ll";
            p = q;
        } else if (q[0] == 'l' && q[1] == 's') {
            out.append(p + 1, q);
            out += "S";
            p = q + 1;
        }
    }
    return out;
}

std::vector<Kind> kindsOf(const char* text) {
    const std::string spelled = spelledForTheJudge(text);
    const char* format = spelled.c_str();
    std::vector<int> types(64);
    size_t n = parse_printf_format(format, types.size(), types.data());
    if (n > types.size()) {
        types.resize(n);
        n = parse_printf_format(format, types.size(), types.data());
    }
    std::vector<Kind> kinds;
    for (size_t i = 0; i < n; ++i) {
        const int t = types[i];
        if (t & PA_FLAG_PTR) {
            kinds.push_back(Bad);  // %n and its kin write through the argument
            continue;
        }
        switch (t & ~PA_FLAG_MASK) {
            case PA_INT:
            case PA_CHAR:
            case PA_WCHAR:
                kinds.push_back((t & (PA_FLAG_LONG | PA_FLAG_LONG_LONG)) ? Long : Int);
                break;
            case PA_FLOAT:
            case PA_DOUBLE:
                kinds.push_back((t & PA_FLAG_LONG_DOUBLE) ? LongDouble : Double);
                break;
            case PA_STRING:
                kinds.push_back(String);
                break;
            case PA_WSTRING:
                kinds.push_back(WideString);
                break;
            case PA_POINTER:
                kinds.push_back(Pointer);
                break;
            default:
                kinds.push_back(Bad);
        }
    }
    return kinds;
}

using Call = int (*)(char*, size_t, const char*, const char*);

// A pointer argument that is the same on every call.
const char kSamePointer[] = "";

struct Builtin {
    const char* format;
    Call call;
};

// The built-in texts with conversions that programs format, and some of
// each other kind an English text could hold.
const Builtin kBuiltins[] = {
    {"%d Game",
     [](char* b, size_t n, const char* t, const char* f) { return formatTranslated(b, n, t, f, 1); }},
    {"%d Games",
     [](char* b, size_t n, const char* t, const char* f) { return formatTranslated(b, n, t, f, 42); }},
    {"%d", [](char* b, size_t n, const char* t, const char* f) { return formatTranslated(b, n, t, f, 10); }},
    {"Paring to %s", [](char* b, size_t n, const char* t,
                        const char* f) { return formatTranslated(b, n, t, f, "AA:BB:CC"); }},
    {"Please enter the following PIN\non the target PC: %s",
     [](char* b, size_t n, const char* t, const char* f) { return formatTranslated(b, n, t, f, "123456"); }},
    {"Pair Failed : %s",
     [](char* b, size_t n, const char* t, const char* f) { return formatTranslated(b, n, t, f, "timeout"); }},
    {"%s %d", [](char* b, size_t n, const char* t,
                 const char* f) { return formatTranslated(b, n, t, f, "Track", 2); }},
    {"%ld window to free",
     [](char* b, size_t n, const char* t, const char* f) { return formatTranslated(b, n, t, f, 3L); }},
    {"%d%% %.1f GB",
     [](char* b, size_t n, const char* t, const char* f) { return formatTranslated(b, n, t, f, 50, 1.5); }},
    {"%c: %lu of %zu", [](char* b, size_t n, const char* t,
                          const char* f) { return formatTranslated(b, n, t, f, 'x', 7UL, size_t{9}); }},
    {"%ls at %p",
     [](char* b, size_t n, const char* t, const char* f) {
         return formatTranslated(b, n, t, f, L"wide", static_cast<const void*>(kSamePointer));
     }},
    {"%Lg and %lld",
     [](char* b, size_t n, const char* t, const char* f) { return formatTranslated(b, n, t, f, 2.5L, 8LL); }},
    {"No conversion",
     [](char* b, size_t n, const char* t, const char* f) { return formatTranslated(b, n, t, f); }},
    {"Track %d/%d: %s", [](char* b, size_t n, const char* t,
                           const char* f) { return formatTranslated(b, n, t, f, 2, 9, "Song"); }},
};
constexpr size_t kBuiltinCount = sizeof kBuiltins / sizeof kBuiltins[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const Builtin& builtin = kBuiltins[data[0] % kBuiltinCount];
    const std::string translated(reinterpret_cast<const char*>(data + 1), size - 1);
    const char* t = translated.c_str();  // a language file's text ends at its first NUL

    // %m prints errno's text: the same for both calls.
    char expected[512];
    errno = EINVAL;
    const int builtinLength = builtin.call(expected, sizeof expected, nullptr, builtin.format);
    char out[512];
    errno = EINVAL;
    const int n = builtin.call(out, sizeof out, t, builtin.format);
    FUZZ_CHECK(n >= 0, "\"%s\" for \"%s\" failed", t, builtin.format);
    // Each conversion of at most 15 characters gives at most about 1000
    // (three-digit widths and precisions); a text gives its own length.
    FUZZ_CHECK(static_cast<size_t>(n) <= strlen(t) * 1100 + 64, "\"%s\" printed %d characters", t, n);

    if (n == builtinLength && strcmp(out, expected) == 0)
        return 0;  // the built-in text, or a translation printing the same
    const std::vector<Kind> wanted = kindsOf(builtin.format);
    const std::vector<Kind> offered = kindsOf(t);
    FUZZ_CHECK(offered == wanted, "\"%s\" was used for \"%s\", whose arguments differ", t, builtin.format);
    return 0;
}
