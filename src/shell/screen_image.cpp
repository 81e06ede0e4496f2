#include "shell/screen_image.h"

namespace tarnwick {

// Placeholder until the images and their decoder land.
std::optional<DecodedImage> decode_screen_image(ScreenImage image) {
  (void)image;
  return std::nullopt;
}

void paint_screen(Console& console, ScreenImage image, int row, int column) {
  (void)image;
  (void)row;
  (void)column;
  console.screen_painted();
}

const ScreenImage TITLE_SCREEN{};
const ScreenImage MENU_SCREEN{};

}  // namespace tarnwick
