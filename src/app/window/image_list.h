#pragma once

#include <QIcon>

namespace quorvane {

// The main window's two 16 by 16 images; the tray shows image 1.
inline constexpr int kImageListSize = 16;
inline constexpr int kTrayImageIndex = 1;

// Image 0: a tray drawer; image 1: the drawer with an arrow dropping into it.
QIcon ImageListIcon(int index);

}  // namespace quorvane
