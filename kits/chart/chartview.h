// The ChartFX20 control's widget: the tables and the painter that draws them as a line chart.
#pragma once

#include <QWidget>

#include "chartdata.h"

namespace cfx {

class ChartView : public QWidget {
public:
  ChartView(VBX_HCTL handle, QWidget *parent);
  ~ChartView() override;

  VBX_HCTL handle() const { return handle_; }
  ChartData data;

protected:
  void paintEvent(QPaintEvent *) override;

private:
  VBX_HCTL handle_;
};

// One axis of the chart: from lo to hi in steps of step, each a whole number.
struct Axis {
  double lo = 0, hi = 1, step = 1;
};

// An axis with round steps that covers lo .. hi in about ticks steps.
Axis niceAxis(double lo, double hi, int ticks);

// Called by the widget's destructor, so that a control deleted with its parent leaves the
// handle table too. (controls.cpp)
void forgetControl(VBX_HCTL handle);

} // namespace cfx
