// The class-library stand-in, all of it.
#pragma once

#include "vcl_app.h"
#include "vcl_controls.h"
#include "vcl_dialogs.h"
#include "vcl_forms.h"
#include "vcl_graphics.h"
#include "vcl_inifiles.h"
#include "vcl_menus.h"
#include "vcl_screen.h"
#include "vcl_sysutils.h"
#include "vcl_ui.h"
