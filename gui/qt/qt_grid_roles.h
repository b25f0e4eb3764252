// What a grid cell keeps beside Qt's own roles; printing reads them too.
#pragma once

#include <Qt>

namespace rvk::gui {

inline constexpr int kGridPictureRole = Qt::UserRole + 1;    // the picture file a cell shows
inline constexpr int kGridAlignmentRole = Qt::UserRole + 2;  // the alignment number set, 0 to 9

}  // namespace rvk::gui
