#ifndef PANORA_H
#define PANORA_H

// The UI toolkit libpanora.
#include "panora/action.h"
#include "panora/bgworker.h"
#include "panora/clock.h"
#include "panora/devstatus.h"
#include "panora/dialog.h"
#include "panora/export.h"
#include "panora/floatcore.h"
#include "panora/hooks.h"
#include "panora/input.h"
#include "panora/inputcore.h"
#include "panora/keyrepeat.h"
#include "panora/lang.h"
#include "panora/langtable.h"
#include "panora/listmenu.h"
#include "panora/lrucache.h"
#include "panora/pinyin.h"
#include "panora/resources.h"
#include "panora/scale.h"
#include "panora/screen.h"
#include "panora/settingmenu.h"
#include "panora/skin.h"
#include "panora/statusicons.h"
#include "panora/surface.h"
#include "panora/text.h"
#include "panora/textmenu.h"
#include "panora/utf8.h"
#include "panora/window.h"
#include "panora/windowcore.h"

#endif
