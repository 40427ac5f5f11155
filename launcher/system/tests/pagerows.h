// What a settings page's rows show: their labels in order and a value row's
// text.
#pragma once

#include <string>
#include <vector>

#include <panora/settingmenu.h>

inline std::vector<int> labelsOf(SettingMenu& menu) {
    std::vector<int> labels;
    for (int i = 0; i < menu.getListNum(); ++i) {
        ItemDrawable* row = menu.getSettingItem(i);
        if (auto* value = dynamic_cast<SettingValueItem*>(row))
            labels.push_back(value->mLabelIndex);
        else if (auto* toggle = dynamic_cast<SettingSwitchItem*>(row))
            labels.push_back(toggle->mLabelIndex);
        else if (auto* item = dynamic_cast<SettingItem*>(row))
            labels.push_back(item->mLabelIndex);
    }
    return labels;
}

inline std::string shownOf(SettingMenu& menu, int row) {
    auto* item = dynamic_cast<SettingValueItem*>(menu.getSettingItem(row));
    return item && item->mValueChanger ? item->mValueChanger->getShowValue() : "";
}
