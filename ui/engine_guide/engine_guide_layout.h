// The engine guide's fixed layout, in twips, as data.
#pragma once

#include <array>
#include <string_view>

#include "ui/common/layout_builder.h"

namespace kiven3::ui::engine_guide_layout {

inline constexpr WindowFrame kWindow{"Form2ib", "エンジンの特徴", 7410, 2610};

struct Control {
  Placement place;
};

// The list is wider than the room beside it: its right border lies beyond the
// window's edge and is cut off. It has no caption; screen readers announce it
// by the window's.
inline constexpr auto kControls = std::to_array<Control>({
    {{"List1", kWindow.name, 120, 0, 7395, 2400, 0, 0, kWindow.name}},
});
static_assert(CheckLayout(kControls, kWindow));

}  // namespace kiven3::ui::engine_guide_layout
