// Builds a window's controls from its layout table: every window keeps its
// fixed layout in twips as data, and this is the one code that turns a table
// into widgets.
#pragma once

#include <QHash>
#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "ui/common/text.h"

namespace kiven3::ui {

// A window of the program as its table gives it.
struct WindowFrame {
  std::string_view name;            // the Qt object name; window-level rows name it as parent
  std::string_view caption;         // UTF-8
  int client_width, client_height;  // twips
};

// Names and titles a window without a menu bar, gives it the program's
// frame and sizes it to its client area.
void SetUpWindow(QWidget* window, const WindowFrame& frame);

// Where a control goes and how it relates to the controls beside it.
struct Placement {
  std::string_view name;         // the Qt object name
  std::string_view parent;       // the container: the window's own name or a row above
  int left, top, width, height;  // twips, from the container's corner (inside a panel's border)
  int tab;                       // place in the tab order; controls without focus are passed over
  int stack;                     // place among the container's controls, 0 at the bottom
  std::string_view named_by{};   // the control (or the window) whose caption is this one's
                                 // accessible name; empty: its own
};

// Fails the build where a table is inconsistent: a throw is no constant
// expression, and the compiler points at the one reached.
template <typename Row, std::size_t N>
consteval bool CheckLayout(const std::array<Row, N>& rows, const WindowFrame& frame) {
  const std::string_view window = frame.name;
  for (std::size_t i = 0; i < N; ++i) {
    const Placement& row = rows[i].place;
    bool parent_above = row.parent == window;
    bool named_by_found = row.named_by.empty() || row.named_by == window;
    for (std::size_t j = 0; j < N; ++j) {
      const Placement& other = rows[j].place;
      if (j != i && other.name == row.name) throw "two controls have the same name";
      if (j < i && other.name == row.parent) parent_above = true;
      if (other.name == row.named_by) named_by_found = true;
      if (j != i && other.tab == row.tab) throw "two controls have the same tab place";
      if (j != i && other.parent == row.parent && other.stack == row.stack) {
        throw "two controls of one container have the same stacking place";
      }
    }
    if (!parent_above) throw "a control's container must be the window or a row above it";
    if (!named_by_found) throw "a control is named by a control that does not exist";
  }
  return true;
}

// The row of the named control; a name not in the table fails the build.
template <typename Row, std::size_t N>
consteval const Row& RowNamed(const std::array<Row, N>& rows, std::string_view name) {
  for (const Row& row : rows) {
    if (row.place.name == name) return row;
  }
  throw "no control of that name in the layout table";
}

// The name itself, checked at compile time against the table.
template <typename Row, std::size_t N>
consteval std::string_view Named(const std::array<Row, N>& rows, std::string_view name) {
  return RowNamed(rows, name).place.name;
}

// The controls of one window, built from its table row by row.
class LayoutBuilder {
 public:
  // `root` holds the controls whose container is the window itself.
  LayoutBuilder(QWidget* root, const WindowFrame& window);

  // The container the row names, built by an earlier row.
  QWidget* ContainerOf(const Placement& place) const;

  // Names and places a control made for the row.
  void Add(const Placement& place, QWidget* control);

  // Once every control is in: stacks each container's controls, chains the
  // tab order, gives the accessible names and fits the captions.
  void Finish();

  QWidget* Find(std::string_view name) const;
  template <typename Widget>
  Widget* Find(std::string_view name) const {
    return qobject_cast<Widget*>(Find(name));
  }

 private:
  // The layout was drawn for the Windows gothic; with a font of wider or
  // taller glyphs a caption would run out of its control. Each such caption
  // gets a font just small enough to fit, and a frame's title is lifted
  // above what lies below it.
  void FitCaptions();

  QWidget* root_;
  std::string_view window_;
  QHash<QString, QWidget*> controls_;
  std::vector<Placement> places_;
};

// Builds every row with `make(row, container)`, which returns the new
// control, and finishes the layout.
template <typename Row, std::size_t N, typename Make>
void BuildLayout(LayoutBuilder& builder, const std::array<Row, N>& rows, Make make) {
  for (const Row& row : rows) builder.Add(row.place, make(row, builder.ContainerOf(row.place)));
  builder.Finish();
}

}  // namespace kiven3::ui
