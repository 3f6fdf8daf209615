// Menus as a person sees them: a separator item is a bare line, whatever its caption says.
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

#include "vcl.h"

using namespace vcl;

namespace {

// The rows of a menu's item, as painted.
QImage rowOf(QMenu *menu, QAction *action) {
  menu->ensurePolished();
  menu->adjustSize();
  return menu->grab().toImage().copy(menu->actionGeometry(action));
}

TEST(MenuTest, SeparatorShowsOnlyItsLine) {
  TForm form;
  auto *popup = new TPopupMenu(&form, "Popup");
  auto *line = new TMenuItem(&form, "N1", "-");
  popup->Items()->Add(new TMenuItem(&form, "Hold1", "Hold Active Image"));
  popup->Items()->Add(line);
  popup->Items()->Add(new TMenuItem(&form, "Clear1", "Clear all Buffers"));
  EXPECT_EQ(line->Caption(), "-");
  ASSERT_TRUE(line->Action()->isSeparator());

  // The same menu with a separator Qt makes itself.
  QMenu plain;
  plain.addAction("Hold Active Image");
  QAction *reference = plain.addSeparator();
  plain.addAction("Clear all Buffers");

  const QImage drawn = rowOf(popup->menu(), line->Action());
  const QImage expected = rowOf(&plain, reference);
  ASSERT_FALSE(drawn.isNull());
  EXPECT_EQ(drawn.size(), expected.size());
  EXPECT_TRUE(drawn == expected) << "the separator is drawn with more than its line";

  // Turned into an item again, it shows its caption.
  line->SetCaption("Quick Print");
  EXPECT_FALSE(line->Action()->isSeparator());
  EXPECT_EQ(line->Action()->text(), "Quick Print");
}

} // namespace
