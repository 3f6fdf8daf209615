// The named filters: one button each on the frame's right pad page "Filters".
#pragma once

class QWidget;

// Puts the fourteen filter buttons on the page.
void BuildFiltersPage(QWidget *page);
