/*
 * Holds the shared mouse mode, idle from the start; InitUdisplay restores that.
 */
#include "Udisplay.h"

uint8_t MouseMode = 5;

void InitUdisplay() { MouseMode = 5; }
