// A stand-in for the lists of the menu window types until they come: a
// menu window has no list, so it draws its background and title and
// answers only the back key.
#include "portico/menuwindow.h"

void MenuWindow::init() {}
