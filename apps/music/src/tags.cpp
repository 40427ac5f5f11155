#include "music/tags.h"

#include <cjson/cJSON.h>
#include <iconv.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

#include <vector>

#include "statora/regularfile.h"

namespace music {
namespace {

constexpr char kInputMark[] = "Input #";
constexpr char kFromMark[] = "from '";
constexpr char kPathEnd[] = "':";
constexpr char kStreamMark[] = "Stream #";

// The report's keys, padded with blanks to 16 characters before the colon.
struct ReportKey {
    const char* text;
    std::string TagReport::*field;
};
const ReportKey kReportKeys[] = {
    {"title           :", &TagReport::title}, {"artist          :", &TagReport::artist},
    {"album           :", &TagReport::album}, {"date            :", &TagReport::date},
    {"genre           :", &TagReport::genre},
};

bool onlyQuestionMarks(const std::string& s) {
    return !s.empty() && s.find_first_not_of('?') == std::string::npos;
}

// Empty, not UTF-8, or nothing but question marks: a tag the player could
// not read.
bool unreadable(const std::string& s) {
    return s.empty() || !is_valid_utf8(s, nullptr) || onlyQuestionMarks(s);
}

// One line of the report (without its line feed); inInput tells whether the
// lines belong to an input's tags.
void reportLine(const std::string& line, bool* inInput, TagReport* report) {
    const size_t input = line.find(kInputMark);
    if (input != std::string::npos) {
        const size_t from = line.find(kFromMark, input + sizeof kInputMark - 1);
        if (from != std::string::npos) {
            std::string path = line.substr(from + sizeof kFromMark - 1);
            const size_t end = path.rfind(kPathEnd);
            if (end != std::string::npos)
                path.resize(end);
            report->inputPath = path;
        }
        *inInput = true;
        return;
    }
    if (!*inInput)
        return;
    if (line.find(kStreamMark) != std::string::npos) {
        *inInput = false;
        return;
    }
    for (const ReportKey& key : kReportKeys) {
        const size_t at = line.find(key.text);
        if (at != std::string::npos)
            report->*key.field = ltrim(line.substr(at + strlen(key.text)));
    }
}

const char* stringMember(const cJSON* document, const char* key) {
    const cJSON* item = cJSON_GetObjectItem(document, key);
    return cJSON_IsString(item) ? item->valuestring : "";
}

void numberMember(const cJSON* document, const char* key, int* value) {
    const cJSON* item = cJSON_GetObjectItem(document, key);
    if (cJSON_IsNumber(item))
        *value = item->valueint;
}

}  // namespace

bool is_valid_utf8(const std::string& s, int* count) {
    if (count)
        *count = 0;
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned char lead = static_cast<unsigned char>(s[i]);
        size_t follow;
        if (lead < 0x80) {
            follow = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            follow = 1;
        } else if ((lead & 0xF0) == 0xE0) {
            follow = 2;
        } else if ((lead & 0xF8) == 0xF0) {
            follow = 3;
        } else {
            return false;  // a continuation byte first, or 0xF8..0xFF
        }
        if (follow > n - i - 1)
            return false;
        for (size_t k = 1; k <= follow; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        }
        if (count && follow == 1 && (lead == 0xC2 || lead == 0xC3))
            ++*count;
        i += follow + 1;
    }
    return true;
}

int iconv_convert(const char* from, const std::string& in, const char* to, std::string& out) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        printf("iconv_open fail\n");
        return -1;
    }
    std::vector<char> buffer(in.size() * 4);
    std::vector<char> input(in.begin(), in.end());
    char* inPtr = input.data();
    size_t inLeft = input.size();
    char* outPtr = buffer.data();
    size_t outLeft = buffer.size();
    const size_t result = in.empty() ? 0 : iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1)) {
        printf("iconv fail\n");
        return -1;
    }
    out.assign(buffer.data(), buffer.size() - outLeft);
    return 0;
}

int fix_double_encoding(const std::string& in, std::string& out) {
    std::string bytes;
    if (iconv_convert("UTF-8", in, "LATIN1", bytes) != 0) {
        printf("iconv utf-8 -> latin1 fail\n");
        return -1;
    }
    std::string repaired;
    if (iconv_convert("GBK", bytes, "UTF-8", repaired) != 0) {
        printf("iconv gbk -> utf-8 fail\n");
        return -1;
    }
    out = repaired;
    return 0;
}

std::string ltrim(const std::string& s) {
    const size_t first = s.find_first_not_of(" \t\n\r\f\v");
    return first == std::string::npos ? std::string() : s.substr(first);
}

TagReport parseTagReport(const std::string& text) {
    TagReport report;
    bool inInput = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        reportLine(text.substr(start, end - start), &inInput, &report);
        start = end + 1;
    }
    return report;
}

TagReport readTagReport(const char* path) {
    TagReport report;
    const int fd = statora::openRegularFile(path);
    if (fd < 0)
        return report;
    FILE* file = fdopen(fd, "r");
    if (!file) {
        close(fd);
        return report;
    }
    bool inInput = false;
    char* line = nullptr;
    size_t capacity = 0;
    ssize_t length;
    while ((length = getline(&line, &capacity, file)) >= 0) {
        std::string text(line, static_cast<size_t>(length));
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        reportLine(text, &inInput, &report);
    }
    free(line);
    fclose(file);
    return report;
}

bool reportBelongsTo(const std::string& filename, const std::string& inputPath, bool wavException) {
    const size_t slash = filename.rfind('/');
    if (slash == std::string::npos)
        return false;
    const std::string base = filename.substr(slash + 1);
    if (wavException) {
        const size_t dot = base.rfind('.');
        if (dot == std::string::npos || strncasecmp(base.c_str() + dot, ".wav", 4) == 0)
            return false;
    }
    return inputPath.find(base) != std::string::npos;
}

std::string repairedTag(const std::string& value, const std::string& reportValue, bool reportMatches) {
    std::string v = reportMatches && unreadable(value) ? reportValue : value;
    int pairs = 0;
    if (!v.empty() && is_valid_utf8(v, &pairs) && static_cast<size_t>(pairs) > v.size() / 4) {
        std::string repaired;
        if (fix_double_encoding(v, repaired) == 0)
            v = repaired;
    }
    return v;
}

std::string replacedTag(const std::string& value, const std::string& reportValue, bool reportMatches) {
    if (reportMatches && unreadable(value) && is_valid_utf8(reportValue, nullptr))
        return reportValue;
    return value;
}

void applyStatusDocument(const cJSON* document, const TagReport& report, const StatusRules& rules,
                         PlaybackStatus* status) {
    status->filename = stringMember(document, "filename");
    const bool matches = cJSON_IsString(cJSON_GetObjectItem(document, "filename")) &&
                         reportBelongsTo(status->filename, report.inputPath, rules.wavException);
    status->status = stringMember(document, "status");
    numberMember(document, "duration", &status->duration);
    numberMember(document, "position", &status->position);
    status->title = repairedTag(stringMember(document, "title"), report.title, matches);
    status->artist = repairedTag(stringMember(document, "artist"), report.artist, matches);
    if (rules.titleAndArtistOnly)
        return;
    numberMember(document, "volume", &status->volume);
    numberMember(document, "audiotrack", &status->audiotrack);
    status->album = repairedTag(stringMember(document, "album"), report.album, matches);
    status->year = replacedTag(stringMember(document, "year"), report.date, matches);
    status->comment = stringMember(document, "comment");
    status->track = stringMember(document, "track");
    status->genre = replacedTag(stringMember(document, "genre"), report.genre, matches);
}

}  // namespace music
