// Controls and fonts of the in-memory toolkit.
#include <algorithm>

#include "platform/headless/toolkit_core.h"

namespace platform {

using headless::FindControl;
using headless::TheToolkit;

void CreateControl(int window, int control, ControlKind kind, int x, int y,
                   int width, int height, const std::string& text,
                   bool sunkenBorder) {
  // As in a real toolkit, a control needs an open window to live in; without
  // one nothing is created and nothing is replaced.
  const headless::WindowState* owner = headless::FindWindow(window);
  if (owner == nullptr || !owner->open) return;
  std::vector<headless::ControlState>& controls = TheToolkit().state.controls;
  // A control created under a number in use replaces the earlier one.
  std::erase_if(controls, [control](const headless::ControlState& existing) {
    return existing.id == control;
  });
  headless::ControlState& created = controls.emplace_back();
  created.id = control;
  created.window = window;
  created.kind = kind;
  created.x = x;
  created.y = y;
  created.width = width;
  created.height = height;
  created.text = text;
  // A sunken border is kept for labels alone; the same request on a button, say, is recorded as no
  // border.
  created.border = sunkenBorder && kind == ControlKind::kLabel;
}

void SetControlText(int control, const std::string& text) {
  headless::ChangeControl(
      control, [&](headless::ControlState& state) { state.text = text; });
}

std::string ControlText(int control) {
  headless::ControlState* state = FindControl(control);
  // An unknown control number reads as empty text rather than failing.
  return state != nullptr ? state->text : std::string();
}

Font* CreateFontObject(const FontRequest& request) {
  headless::Toolkit& toolkit = TheToolkit();
  // The count is raised before it is compared, so it numbers creations from 1. When it equals
  // failingFont, that one creation returns nullptr: with failingFont 2, the second request fails
  // and the first and third succeed.
  ++toolkit.fontsCreated;
  if (toolkit.fontsCreated == toolkit.failingFont) return nullptr;
  // The caller owns the returned Font and gives it back through ReleaseFont, which deletes it.
  return new Font{request.name};
}

void ReleaseFont(Font* font) { delete font; }

void SetControlFont(int control, Font* font) {
  headless::ChangeControl(control, [&](headless::ControlState& state) {
    // Passing nullptr records the font as "default", so it is told apart from any named font.
    state.font = font != nullptr ? font->name : "default";
  });
}

void SetControlTextColour(int control, Rgb colour) {
  headless::ChangeControl(control, [&](headless::ControlState& state) {
    state.textColor = colour;
  });
}

void SetControlFillColour(int control, Rgb colour) {
  headless::ChangeControl(control, [&](headless::ControlState& state) {
    state.fillColor = colour;
  });
}

void EnableControl(int control, bool enabled) {
  headless::ChangeControl(
      control, [&](headless::ControlState& state) { state.enabled = enabled; });
}

void SetProgressValue(int control, int value) {
  // The bar's range is 0 to 100: a position outside it shows as its end.
  headless::ChangeControl(control, [&](headless::ControlState& state) {
    // Out-of-range values are clamped, not rejected: 150 is stored as kProgressMaximum and -5 as
    // kProgressMinimum.
    state.value = std::clamp(value, kProgressMinimum, kProgressMaximum);
  });
}

void MoveControl(int control, int x, int y, int width, int height) {
  headless::ControlState* state = FindControl(control);
  // An unknown control number is ignored.
  if (state == nullptr) return;
  for (auto [field, value] : {std::pair{&state->x, x},
                              {&state->y, y},
                              {&state->width, width},
                              {&state->height, height}}) {
    // A kKeep argument leaves its field as it was, so MoveControl(c, kKeep, 40, kKeep, kKeep)
    // changes only y.
    if (value != kKeep) *field = value;
  }
}

void SetControlPicture(int control, const RgbaImage& image) {
  // Only the picture's size is recorded, not its pixels; an unknown control number is ignored.
  if (headless::ControlState* state = FindControl(control)) {
    state->pictureWidth = image.width;
    state->pictureHeight = image.height;
  }
}

}  // namespace platform
