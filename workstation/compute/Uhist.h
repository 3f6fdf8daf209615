// The histogram window and its chart.
#pragma once

#include <memory>

#include "host.h"
#include "vcl.h"

class THISTOGRAM : public vcl::TForm {
  Q_OBJECT
public:
  THISTOGRAM();
  ~THISTOGRAM() override;

  void FormResize() override;

  vcl::TPanel *Panel1 = nullptr;
  vbx::Control *GRAPH = nullptr; // the ChartFX20 control

private:
  std::unique_ptr<vbx::Control> graph_; // goes before the panel it lives in
};

extern THISTOGRAM *HISTOGRAM;

// Chart the active image's palette indexes (up to 8 bits) or its red, green and blue values
// (24 bits) in the histogram window.
void Histogram8Bit();
void Histogram24Bit();
