// Captions and item texts that a control cannot show whole, found by measuring each text in the
// control's own font against the room the style gives it.
#pragma once

#include <QStringList>
#include <QWidget>

namespace qvtest {

// One line per text that does not fit, naming the form, the control, the text and the pixels it
// needs against those it has. Every control of the form counts, the pages of notebooks that are
// not in front included; controls hidden by the program do not.
QStringList cutCaptions(QWidget *form);

} // namespace qvtest
