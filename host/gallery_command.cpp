// `gallery`: every widget in every family and scheme, rendered in parallel, with an index.html.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <iostream>
#include <unistd.h>

#include "host/gallery.h"
#include "host/host_options.h"
#include "host/render_support.h"

namespace purrcast::host {

// The options live in shared_ptrs because CLI11 writes parsed values into them and the callback
// uses them after this function has returned.
void addGalleryCommand(CLI::App& app, HostOptions& options) {
  auto galleryOptions = std::make_shared<GalleryOptions>();
  auto* command = app.add_subcommand("gallery", "Render every widget from the current store into an HTML gallery");
  command->add_option("--out", galleryOptions->outputDirectory, "Output directory (default out/gallery)");
  command->add_option("--jobs", galleryOptions->jobs, "Parallel renders (default: every core)")
      ->check(CLI::Range(0u, 256u));
  auto screen = std::make_shared<std::string>(ui::referenceScreen().name());
  auto scenario = std::make_shared<std::string>();
  command->add_option("--screen", *screen, "Screen WxH in points, or all (default 393x852)");
  command->add_option("--scenario", *scenario, "A scenario of scenarios/, or all, each on a page of its own");
  // apply runs first so that the groups root, time zone and clock are in place before screens and
  // scenarios are resolved and anything is rendered.
  command->callback([&options, galleryOptions, screen, scenario] {
    options.apply();
    // The progress bar is drawn only when stderr is a terminal.
    galleryOptions->progressBar = isatty(fileno(stderr)) != 0;
    galleryOptions->screens = requireScreens(*screen);
    // An empty --scenario leaves scenarios unset, so the current store is drawn into the output
    // directory itself.
    if (!scenario->empty()) galleryOptions->scenarios = selectScenarios(*scenario, scenariosDirectory());
    GalleryReport report = renderGallery(options, *galleryOptions);
    std::fprintf(stderr, "%d images rendered (%d the same as another, linked to it), %d failed, in %.2f s\n",
                 report.rendered, report.reused, report.failed, report.seconds);
    // Section-level and image-level errors are listed under the summary on stderr.
    for (const auto& page : report.pages) {
      for (const auto& section : page.sections) {
        if (!section.error.empty()) std::cerr << "  " << section.configuration->kind << ": " << section.error << "\n";
        for (const auto& image : section.images) {
          if (!image.error.empty()) std::cerr << "  " << image.file << ": " << image.error << "\n";
        }
      }
    }
    // The absolute index path goes to stdout, apart from the counts and errors on stderr.
    std::cout << std::filesystem::absolute(report.index).string() << "\n";
    // The throw comes after printing, so the index is still reported when some images failed.
    if (report.failed > 0) throw CommandError(kFailure, std::to_string(report.failed) + " images failed to render");
  });
}

}  // namespace purrcast::host
