// Actions: the work bound to a list row, a setting row or a dialog's OK
// button. The row or dialog runs dowork when it is chosen and hands back the
// action's result to its window, so an action decides what the window stack
// does next (close a popup with 1002, leave the program with 1003...).
#ifndef PANORA_ACTION_H
#define PANORA_ACTION_H

#include <string>

#include "panora/export.h"

class PANORA_API Action {
public:
    explicit Action(int winType) : mWinType(winType) {}
    virtual ~Action();
    Action(const Action&) = delete;
    Action& operator=(const Action&) = delete;

    // The chosen row (a list row or a setting row), or null from a dialog.
    virtual int dowork(void* arg) = 0;
    // The row's second choice (X); 0.
    virtual int dowork2(void* arg);
    // Details of a row; -1.
    virtual int showdetail(void* arg, int index);
    // Whether the action has a menu of its own; false.
    virtual bool showmenu();
    // The picture of the row the action belongs to (a list row's game
    // image), "" for none; a program's actions that carry one say so.
    virtual std::string imagePath();

    int mWinType;  // the program's kind of action
};

// An action around a plain function and its argument.
class PANORA_API GeneralAction : public Action {
public:
    GeneralAction(int winType, int (*dosth)(void*), void* param)
        : Action(winType), dosth(dosth), param(param) {}
    ~GeneralAction() override;

    // dosth(param), whatever arg is; -1 without a function.
    int dowork(void* arg) override;

    int (*dosth)(void*);
    void* param;
};

#endif
