#include "panora/action.h"

Action::~Action() = default;

int Action::dowork2(void*) {
    return 0;
}

int Action::showdetail(void*, int) {
    return -1;
}

bool Action::showmenu() {
    return false;
}

std::string Action::imagePath() {
    return "";
}

GeneralAction::~GeneralAction() = default;

int GeneralAction::dowork(void*) {
    return dosth ? dosth(param) : -1;
}
