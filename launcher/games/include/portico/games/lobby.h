// The netplay lobby: the list of games other devices announce (window type
// 28), owned by its window.
#pragma once

#include <panora/textmenu.h>

class HallMenu : public TextMenuDrawer {
public:
    HallMenu();
    ~HallMenu() override;
    void* getItemByIndex(int index) override;
    int getListNum() override;
    // true starts the listener thread "hallmsgworker" when it is not
    // running; false asks it to stop.
    void activate(bool on) override;
    // 29: takes the received host messages into the list.
    int onUnhandledEvent(int code) override;
    // Drops the entries older than 3000 ms.
    void refresh() override;
};
