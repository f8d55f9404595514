// The live preview's page. Catalogue texts are escaped; store texts reach the page only through
// /details, which escapes them on the server. The script only builds image addresses.
#include <sstream>

#include "host/html.h"
#include "host/preview_server.h"

namespace purrcast::host {
namespace {

// The stylesheet, placed whole inside the page's style element. The script toggles the dark class
// on body when the scheme select reads dark, which switches the page, the details box and the
// sections to dark backgrounds; the header is sticky, so the controls stay in view while the
// sections scroll.
constexpr const char* kStyle = R"(
body { font-family: Inter, system-ui, sans-serif; margin: 0; background: #f2f2f7; color: #1c1c1e; }
body.dark { background: #000; color: #f2f2f7; }
header { position: sticky; top: 0; z-index: 1; padding: 16px 32px; background: #1c1c1e; color: white; }
header h1 { margin: 0 0 8px; font-size: 22px; }
.controls { display: flex; flex-wrap: wrap; gap: 16px; align-items: center; font-size: 14px; }
.controls input[type=range] { width: 360px; }
#time-label { font-family: "JetBrains Mono", monospace; }
#details, section { margin: 16px 32px; padding: 16px 24px; background: white; border-radius: 16px; color: #1c1c1e; }
body.dark section, body.dark #details { background: #1c1c1e; color: #f2f2f7; }
section h2 { margin: 0; font-size: 18px; }
.kind { color: #8e8e93; font-family: "JetBrains Mono", monospace; font-size: 13px; }
.images { display: flex; flex-wrap: wrap; gap: 16px; align-items: flex-end; margin-top: 12px; }
figure { margin: 0; text-align: center; }
figure img { display: block; border-radius: 8px; }
figcaption { font-size: 12px; color: #8e8e93; margin-top: 4px; }
.error { color: #c0392b; font-size: 14px; }
table { border-collapse: collapse; margin-top: 8px; font-size: 13px; }
td, th { padding: 3px 8px; border-bottom: 1px solid #e5e5ea; text-align: left; vertical-align: top; }
code { font-family: "JetBrains Mono", monospace; font-size: 12px; white-space: pre-wrap; word-break: break-all; }
)";

// The page's script. It reads the anchor and version that previewPageHtml writes on body, and
// treats the slider value as minutes from the anchor: a slider at 90 gives moment() = anchor +
// 5400 seconds. update() rebuilds every image's /render address from its data attributes and the
// controls, and sets src only when that address changed, so unchanged pictures are not fetched
// again. v carries the server's version, polled each second, so a store change gives every image a
// new address. The label shows the offset as hours and minutes: -95 gives (-1:35).
constexpr const char* kScript = R"(
(() => {
  const body = document.body;
  const anchor = Number(body.dataset.anchor);
  let version = Number(body.dataset.version);
  const scheme = document.getElementById('scheme');
  const mode = document.getElementById('mode');
  const theme = document.getElementById('theme');
  const time = document.getElementById('time');
  const timeLabel = document.getElementById('time-label');
  const details = document.getElementById('details');
  const moment = () => anchor + Number(time.value) * 60;

  function addressFor(image) {
    const query = new URLSearchParams({ kind: image.dataset.kind });
    if (image.dataset.family) query.set('family', image.dataset.family);
    else query.set('presentation', image.dataset.presentation);
    query.set('scheme', scheme.value);
    query.set('mode', mode.value);
    query.set('now', String(moment()));
    query.set('theme', theme.value);
    query.set('v', String(version));
    return '/render?' + query.toString();
  }

  function watch(image) {
    const problem = image.parentElement.querySelector('.error');
    image.addEventListener('load', () => {
      image.dataset.state = 'loaded';
      image.style.width = (image.naturalWidth / 2) + 'px';
      image.hidden = false;
      problem.textContent = '';
    });
    image.addEventListener('error', async () => {
      image.dataset.state = 'failed';
      image.hidden = true;
      try {
        const answer = await fetch(image.src);
        problem.textContent = (await answer.text()).trim();
      } catch (failure) {
        problem.textContent = 'the preview server did not answer';
      }
    });
  }

  let detailsRequest = 0;
  async function loadDetails() {
    const mine = ++detailsRequest;
    try {
      const answer = await fetch('/details?now=' + moment() + '&v=' + version);
      const html = await answer.text();
      if (mine === detailsRequest) details.innerHTML = html;  // escaped by the server
    } catch (failure) {
      /* the next change retries */
    }
  }

  function update() {
    body.classList.toggle('dark', scheme.value === 'dark');
    const minutes = Number(time.value);
    const sign = minutes < 0 ? '-' : '+';
    const hours = Math.floor(Math.abs(minutes) / 60);
    const rest = String(Math.abs(minutes) % 60).padStart(2, '0');
    timeLabel.textContent = new Date(moment() * 1000).toISOString().replace('.000Z', ' UTC') +
                            ' (' + sign + hours + ':' + rest + ')';
    for (const image of document.querySelectorAll('img[data-kind]')) {
      const address = addressFor(image);
      if (image.getAttribute('src') !== address) {
        image.dataset.state = 'loading';
        image.src = address;
      }
    }
    loadDetails();
  }

  let pending = 0;
  function updateSoon() {
    clearTimeout(pending);
    pending = setTimeout(update, 150);
  }

  document.querySelectorAll('img[data-kind]').forEach(watch);
  scheme.addEventListener('change', update);
  mode.addEventListener('change', update);
  theme.addEventListener('change', update);
  time.addEventListener('input', updateSoon);
  time.addEventListener('change', update);

  setInterval(async () => {
    try {
      const answer = await fetch('/version');
      const latest = (await answer.json()).version;
      if (latest !== version) {
        version = latest;
        body.dataset.version = String(version);
        update();
      }
    } catch (failure) {
      /* the server stopped; keep the last pictures */
    }
  }, 1000);
  update();
})();
)";

// Writes one picture slot: an img whose data-kind and either data-family or data-presentation
// attribute are what the script's addressFor reads to build the /render query. The attribute name
// is a literal from the caller and is not escaped; every value is. The img starts in state loading
// without a src until the script's first update() sets one, and the empty error paragraph beside
// it is where the script writes the server's answer text when the picture fails to load.
void figure(std::ostringstream& html, const std::string& kind, const std::string& attribute, const std::string& value,
            const std::string& caption) {
  html << "<figure><img data-state=\"loading\" alt=\"" << escapeHtml(kind + " " + caption) << "\" data-kind=\""
       << escapeHtml(kind) << "\" " << attribute << "=\"" << escapeHtml(value) << "\"><p class=\"error\"></p>"
       << "<figcaption>" << escapeHtml(caption) << "</figcaption></figure>";
}

}  // namespace

// Builds the whole page. The anchor is written as whole seconds and the version as the store
// version at the time of the request; the script reads both from body, so a page loaded after a
// store change starts at the current version.
std::string previewPageHtml(Date anchor, std::uint64_t version) {
  std::ostringstream html;
  html.precision(15);
  html << "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Purrcast live preview</title>"
       << "<style>" << kStyle << "</style></head><body data-anchor=\"" << static_cast<long long>(anchor)
       << "\" data-version=\"" << version << "\"><header><h1>Purrcast live preview</h1><div class=\"controls\">"
       << "<label>Scheme <select id=\"scheme\"><option value=\"light\">light</option>"
       << "<option value=\"dark\">dark</option></select></label>"
       << "<label>Mode <select id=\"mode\"><option value=\"fullColor\">full colour</option>"
       << "<option value=\"accented\">accented</option><option value=\"vibrant\">vibrant</option></select></label>"
       << "<label>Theme <select id=\"theme\"><option value=\"store\">as stored</option>";
  // Theme choices come from kPreviewThemes, the same list checkRenderParameters accepts; the first
  // option, store, is what the server treats as no override.
  for (auto theme : kPreviewThemes) {
    html << "<option value=\"" << escapeHtml(theme) << "\">" << escapeHtml(theme) << "</option>";
  }
  // The slider runs from -720 to 1440 minutes in steps of 5: twelve hours back to a day ahead,
  // inside the server's limit of a week either way (1440 minutes is 86400 seconds, against
  // 604800).
  html << "</select></label><label>Time <input id=\"time\" type=\"range\" min=\"-720\" max=\"1440\" step=\"5\" "
       << "value=\"0\"></label><span id=\"time-label\"></span></div></header><div id=\"details\"></div>";

  // Sections are numbered from 1 in catalogue order.
  int number = 1;
  for (const auto& configuration : WeatherWidgetBundle::body()) {
    html << "<section data-kind=\"" << escapeHtml(configuration.kind) << "\"><h2>" << number++ << ". "
         << escapeHtml(configuration.displayName) << "</h2><div class=\"kind\">" << escapeHtml(configuration.kind)
         << "</div>";
    auto families = configuration.widgetFamilies();
    bool built = configuration.provider && configuration.view;
    // The notice is shown only for kinds that offer families but lack a provider or a view, naming
    // the provider when both are missing; a kind with no families gets no notice.
    if (!families.empty() && !built) {
      html << "<p class=\"error\" data-not-built=\"" << escapeHtml(configuration.kind) << "\">"
           << escapeHtml((!configuration.provider ? configuration.providerName : configuration.viewName) +
                         " is not built yet")
           << "</p>";
    }
    html << "<div class=\"images\">";
    // Family pictures need the provider and view, so they appear only when built; fixed
    // presentations carry their own views and are listed either way, by index, which the server
    // checks as at most three digits.
    if (built) {
      for (auto family : families) {
        std::string name(ui::name(family));
        figure(html, configuration.kind, "data-family", name, name);
      }
    }
    for (std::size_t index = 0; index < configuration.fixedPresentations.size(); ++index) {
      figure(html, configuration.kind, "data-presentation", std::to_string(index),
             configuration.fixedPresentations[index].label);
    }
    html << "</div></section>";
  }
  // The script comes last, so every control and image it looks up already exists when it runs.
  html << "<script>" << kScript << "</script></body></html>\n";
  return html.str();
}

}  // namespace purrcast::host
