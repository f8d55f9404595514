#include "toolkit/text/font_setup.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

#include <mutex>
#include <stdexcept>

#include "toolkit/text/symbol_shape.h"

namespace purrcast::ui::text {
namespace {

// Only the Debian font files of the packages we depend on: Inter and JetBrains Mono (upright
// weights), Noto Sans CJK (Japanese forms through the family list), Noto Sans Arabic and Hebrew
// for right-to-left place names, and Noto Color Emoji (the last three reached through fallback
// only). Everything else on the machine is rejected so that text looks the same
// everywhere and under every locale. The system caches keep start-up fast.
constexpr const char* kFontConfiguration = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/opentype/inter</dir>
  <dir>/usr/share/fonts/truetype/jetbrains-mono</dir>
  <dir>/usr/share/fonts/opentype/noto</dir>
  <dir>/usr/share/fonts/truetype/noto</dir>
  <cachedir>/var/cache/fontconfig</cachedir>
  <cachedir prefix="xdg">fontconfig</cachedir>
  <!-- Colour emoji are bitmaps: scale them to the requested size. -->
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="pixelsizefixupfactor" mode="assign">
      <divide><name target="pattern">pixelsize</name><name target="font">pixelsize</name></divide>
    </edit>
  </match>
  <match target="font">
    <test name="outline" compare="eq"><bool>false</bool></test>
    <edit name="matrix" mode="assign">
      <times>
        <name>matrix</name>
        <matrix><name>pixelsizefixupfactor</name><double>0</double><double>0</double><name>pixelsizefixupfactor</name></matrix>
      </times>
    </edit>
    <edit name="size" mode="assign"><divide><name>size</name><name>pixelsizefixupfactor</name></divide></edit>
  </match>
  <selectfont>
    <acceptfont>
      <glob>/usr/share/fonts/opentype/inter/Inter-Thin.otf</glob>
      <glob>/usr/share/fonts/opentype/inter/Inter-ExtraLight.otf</glob>
      <glob>/usr/share/fonts/opentype/inter/Inter-Light.otf</glob>
      <glob>/usr/share/fonts/opentype/inter/Inter-Regular.otf</glob>
      <glob>/usr/share/fonts/opentype/inter/Inter-Medium.otf</glob>
      <glob>/usr/share/fonts/opentype/inter/Inter-SemiBold.otf</glob>
      <glob>/usr/share/fonts/opentype/inter/Inter-Bold.otf</glob>
      <glob>/usr/share/fonts/opentype/inter/Inter-ExtraBold.otf</glob>
      <glob>/usr/share/fonts/opentype/inter/Inter-Black.otf</glob>
      <glob>/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Thin.ttf</glob>
      <glob>/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-ExtraLight.ttf</glob>
      <glob>/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Light.ttf</glob>
      <glob>/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Regular.ttf</glob>
      <glob>/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Medium.ttf</glob>
      <glob>/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-SemiBold.ttf</glob>
      <glob>/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-Bold.ttf</glob>
      <glob>/usr/share/fonts/truetype/jetbrains-mono/JetBrainsMono-ExtraBold.ttf</glob>
      <glob>/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc</glob>
      <glob>/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoSansHebrew-Bold.ttf</glob>
      <glob>/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf</glob>
    </acceptfont>
    <rejectfont>
      <glob>*</glob>
    </rejectfont>
  </selectfont>
</fontconfig>
)";

// Ours is also made the process's current configuration, before any font map exists: Pango
// otherwise starts a thread that loads the system's (dozens of XML files under /etc/fonts, most of
// a render process's start-up), and anything asking fontconfig for its default would load it too.
FcConfig* processFontConfiguration() {
  static FcConfig* const configuration = [] {
    FcConfig* config = FcConfigCreate();
    if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kFontConfiguration), FcTrue) ||
        !FcConfigBuildFonts(config) || !FcConfigSetCurrent(config)) {
      FcConfigDestroy(config);
      throw std::runtime_error("font configuration could not be built");
    }
    return config;
  }();
  return configuration;
}

struct ThreadPango {
  PangoFontMap* fontMap = nullptr;
  PangoContext* context = nullptr;

  ThreadPango() {
    FcConfig* configuration = processFontConfiguration();  // first: see there
    fontMap = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(fontMap), configuration);
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(fontMap), 72);
    context = pango_font_map_create_context(fontMap);
    pango_cairo_context_set_resolution(context, 72);
    pango_context_set_round_glyph_positions(context, FALSE);
    pango_context_set_language(context, pango_language_from_string("en-us"));
    pango_context_set_base_dir(context, PANGO_DIRECTION_LTR);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options);
    cairo_font_options_destroy(options);
    installSymbolShapeRenderer(context);
  }
  ~ThreadPango() {
    g_object_unref(context);
    g_object_unref(fontMap);
  }
  ThreadPango(const ThreadPango&) = delete;
  ThreadPango& operator=(const ThreadPango&) = delete;
};

}  // namespace

PangoContext* threadPangoContext() {
  thread_local ThreadPango pango;
  return pango.context;
}

}  // namespace purrcast::ui::text
