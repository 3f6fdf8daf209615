// What the engine, its file groups and their files share: the class library's name comparison
// and the unlinking of an item from its owner's list.
#pragma once

#include <QString>
#include <algorithm>
#include <vector>

#include "win.h"

namespace install {

// Only the letters A to Z are folded, as the class library's comparison does.
inline bool sameName(const QString &a, const QString &b) {
  if (a.size() != b.size())
    return false;
  for (qsizetype i = 0; i < a.size(); ++i) {
    QChar x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z')
      x = QChar(x.unicode() - 32);
    if (y >= 'a' && y <= 'z')
      y = QChar(y.unicode() - 32);
    if (x != y)
      return false;
  }
  return true;
}

template <typename T> void removeFrom(std::vector<T *> &list, T *item) {
  const auto it = std::find(list.begin(), list.end(), item);
  if (it != list.end())
    list.erase(it);
}

inline QString linuxPath(const QString &path) { return win::toLinuxPath(path); }

} // namespace install
