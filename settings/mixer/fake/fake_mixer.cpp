#include <errno.h>

#include <map>
#include <memory>
#include <mutex>

#include "fakemixer.h"
#include "kavlonmixer/mixer.h"

struct mixer_ctl {
    std::vector<int> values;
    int min = 0;
    int max = 0;
    int writes = 0;
};

struct mixer {
    unsigned card = 0;
};

namespace {

struct Card {
    std::map<unsigned, mixer_ctl> ctls;
    int opens = 0;
};

std::mutex sLock;
std::map<unsigned, Card> sCards;
int sOpenNow = 0;

mixer_ctl* find(unsigned card, unsigned id) {
    auto c = sCards.find(card);
    if (c == sCards.end())
        return nullptr;
    auto k = c->second.ctls.find(id);
    return k == c->second.ctls.end() ? nullptr : &k->second;
}

}  // namespace

namespace fakemixer {

void reset() {
    std::lock_guard<std::mutex> g(sLock);
    sCards.clear();
    sOpenNow = 0;
}

void addControl(unsigned card, unsigned id, unsigned numValues, int min, int max) {
    std::lock_guard<std::mutex> g(sLock);
    mixer_ctl& ctl = sCards[card].ctls[id];
    ctl.values.assign(numValues, 0);
    ctl.min = min;
    ctl.max = max;
}

std::vector<int> values(unsigned card, unsigned id) {
    std::lock_guard<std::mutex> g(sLock);
    mixer_ctl* ctl = find(card, id);
    return ctl ? ctl->values : std::vector<int>{};
}

int writes(unsigned card, unsigned id) {
    std::lock_guard<std::mutex> g(sLock);
    mixer_ctl* ctl = find(card, id);
    return ctl ? ctl->writes : 0;
}

int opens(unsigned card) {
    std::lock_guard<std::mutex> g(sLock);
    auto c = sCards.find(card);
    return c == sCards.end() ? 0 : c->second.opens;
}

int openNow() {
    std::lock_guard<std::mutex> g(sLock);
    return sOpenNow;
}

}  // namespace fakemixer

extern "C" {

struct mixer* mixer_open(unsigned int card) {
    std::lock_guard<std::mutex> g(sLock);
    auto c = sCards.find(card);
    if (c == sCards.end())
        return nullptr;
    ++c->second.opens;
    ++sOpenNow;
    return new mixer{card};
}

void mixer_close(struct mixer* m) {
    if (!m)
        return;
    std::lock_guard<std::mutex> g(sLock);
    --sOpenNow;
    delete m;
}

struct mixer_ctl* mixer_get_ctl(struct mixer* m, unsigned int id) {
    if (!m)
        return nullptr;
    std::lock_guard<std::mutex> g(sLock);
    return find(m->card, id);
}

unsigned int mixer_ctl_get_num_values(struct mixer_ctl* ctl) {
    std::lock_guard<std::mutex> g(sLock);
    return ctl ? static_cast<unsigned>(ctl->values.size()) : 0;
}

int mixer_ctl_set_value(struct mixer_ctl* ctl, unsigned int id, int value) {
    std::lock_guard<std::mutex> g(sLock);
    if (!ctl || id >= ctl->values.size() || value < ctl->min || value > ctl->max)
        return -EINVAL;
    ctl->values[id] = value;
    ++ctl->writes;
    return 0;
}

}  // extern "C"
