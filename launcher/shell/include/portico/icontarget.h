// What a window opened from an icon takes from the item: its title text,
// its argument and its look (background, LED colour, LED effect). The menu
// window implements it; a window built without it gets its type and title
// id only.
#pragma once

#include <string>

class IconTargetWindow {
public:
    virtual ~IconTargetWindow() = default;
    virtual void setTitleText(const std::string& title) = 0;
    virtual void setArg(void* arg) = 0;
    virtual void setLook(const std::string& bgimage, const std::string& themecolor,
                         const std::string& effectsh) = 0;
};
