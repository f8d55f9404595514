// A demonstration of the toolkit: a medium-sized card with crisp and smooth pixel art, a
// frosted pill, gradients, capsules, shadows and text.
#include "toolkit/demo.h"

#include <array>
#include <string_view>

namespace purrcast::ui {

// Builds the 12 x 12 bitmap from kRows one character at a time; each of the four listed characters
// selects one packed 32-bit pixel, while '.' and any other character give 0. demoView shares the
// one returned bitmap among all three of its images.
SharedBitmap demoCheckerCat() {
  // A tiny cat face; '#' outline, 'o' fur, 'e' eyes, 'n' nose, '.' transparent.
  static constexpr std::array<std::string_view, 12> kRows = {
      "#..........#", "##........##", "#o#......#o#", "#oo######oo#", "#oooooooooo#", "#oeeooooeeo#",
      "#oeeooooeeo#", "#oooonnoooo#", "#ooooooooo##", ".#oooooooo#.", "..########..", "............"};
  auto bitmap = std::make_shared<Bitmap>();
  bitmap->width = 12;
  bitmap->height = 12;
  // The pixels are row-major, width times height entries; sizing them before the loop keeps each
  // write at y * 12 + x in range, for example x 3 and y 2 at index 27.
  bitmap->pixels.resize(144);
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 12; ++x) {
      std::uint32_t pixel = 0;
      switch (kRows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) {
        case '#': pixel = 0xFF2B1D14; break;
        case 'o': pixel = 0xFFF2A65A; break;
        case 'e': pixel = 0xFF3AB8E8; break;
        case 'n': pixel = 0xFFE85A8A; break;
        default: pixel = 0; break;
      }
      bitmap->pixels[static_cast<std::size_t>(y * 12 + x)] = pixel;
    }
  }
  return bitmap;
}

// Lays out two columns in one horizontal stack: the images on the left, and the pill, temperature,
// bars and ring on the right.
View demoView() {
  const SharedBitmap cat = demoCheckerCat();
  const Font mono{11, FontWeight::semibold, FontDesign::monospaced};

  View pill = Text("PURRCAST")
                  .font(mono)
                  .tracking(1)
                  .foregroundColor(Color::white())
                  .lineLimit(1)
                  .padding(Edges::horizontal, 10)
                  .padding(Edges::vertical, 4)
                  .background(Capsule().fill(Material::ultraThin(0.9)).stroke(Color::white(0.35), 0.5));

  // The same bitmap appears three times: at 72 x 72 with interpolationNone, at 28 x 28 without it,
  // and filled into a 56 x 20 frame with a rounded clip, so nearest-neighbour and smoothed scaling
  // can be compared side by side.
  View crisp = Image(cat, "demo-cat")
                   .resizable()
                   .interpolationNone()
                   .scaledToFit()
                   .frame(72, 72)
                   .shadow(Color::black(0.35), 6, 0, 3);
  View smooth = Image(cat, "demo-cat").resizable().scaledToFit().frame(28, 28);
  View wide = Image(cat, "demo-cat-fill")
                  .resizable()
                  .interpolationNone()
                  .scaledToFill()
                  .frame(56, 20)
                  .clipShape(RoundedRectangle(6));

  View temperature = Text("21°").font(Font{40, FontWeight::bold, FontDesign::rounded}).foregroundColor(Color::white())
                         .shadow(Color::black(0.25), 4, 0, 2);

  View bars = HStack({Capsule().fill(SystemColor::yellow).frame(8, 18), Capsule().fill(SystemColor::mint).frame(8, 30),
                      Capsule().fill(SystemColor::cyan).frame(8, 12), Capsule().fill(Color::white(0.8)).frame(8, 24)},
                     VerticalAlignment::bottom, 4);

  View ring = Circle()
                  .fill(RadialGradient{Gradient(std::vector<Color>{Color::white(0.9), Color::white(0)}), UnitPoint::center, 2, 26})
                  .frame(44, 44)
                  .overlay(Circle().stroke(Color::white(0.6), 1.5))
                  .overlay(Text("☀").font(14).foregroundColor(Color::hex("#FFE066")));

  View left = VStack({crisp, HStack({smooth, wide}, VerticalAlignment::center, 6)}, HorizontalAlignment::center, 6);
  View right = VStack({pill, temperature, Spacer(0), HStack({bars, Spacer(), ring}, VerticalAlignment::bottom)},
                      HorizontalAlignment::leading, 4);

  // The gradient is applied through containerBackground, which layout records apart from the root
  // content as the first such background it meets.
  return HStack({left, right}, VerticalAlignment::center, 16)
      .containerBackground(LinearGradient{Gradient(std::vector<Color>{Color::hex("#FF9F43"), Color::hex("#EE5A8F"),
                                                                      Color::hex("#6C5CE7")}),
                                          UnitPoint::topLeading, UnitPoint::bottomTrailing})
      .accessibilityLabel("Toolkit demo");
}

}  // namespace purrcast::ui
