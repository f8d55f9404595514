// `assets`: the artwork contact sheet (every picture and its dark twin, with names), the names, or
// one picture alone.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>

#include "artwork/artwork.h"
#include "artwork/contact_sheet.h"
#include "host/host_options.h"
#include "toolkit/render.h"

namespace purrcast::host {

// Registers `assets`, whose callback checks the modes in a fixed order: --names lists the names,
// --picture writes one bitmap, and otherwise the contact sheet is written at --scale. An earlier
// mode wins, so with --names the other options are ignored.
void addAssetsCommand(CLI::App& app, HostOptions& options) {
  struct Request {
    std::string out;
    int scale = 4;
    bool names = false;
    std::vector<std::string> only;
    std::string picture;
  };
  auto request = std::make_shared<Request>();
  auto* command = app.add_subcommand("assets", "Write the artwork contact sheet as PNG (to stdout without --out)");
  command->add_option("--out", request->out, "PNG file to write");
  command->add_option("--scale", request->scale, "Screen pixels per sprite pixel, 1 to 16 (default 4)")
      ->check(CLI::Range(1, 16));
  command->add_option("--only", request->only, "Only these pictures (base names)")->delimiter(',');
  command->add_flag("--names", request->names, "List every asset name instead, one per line");
  command->add_option("--picture", request->picture, "Write this one picture alone, one pixel per sprite pixel");
  command->callback([&options, request] {
    options.apply();
    const auto& catalogue = artwork::artworkCatalogue();
    // Catalogue problems are printed to standard error but never stop the command; the chosen mode
    // still runs.
    for (const auto& problem : catalogue.problems()) std::cerr << "artwork: " << problem << "\n";
    if (request->names) {
      for (const auto& name : artwork::artworkNames()) std::cout << name << "\n";
      return;
    }
    if (!request->picture.empty()) {
      const ui::SharedBitmap bitmap = catalogue.find(request->picture);
      if (!bitmap) throw CommandError(kUsage, "--picture: no picture named \"" + request->picture + "\" (see --names)");
      // Without --out the PNG goes to standard output, so the command can feed a pipe.
      if (request->out.empty()) {
        if (!ui::writePng(*bitmap, std::cout)) throw CommandError(kFailure, "could not write the picture");
        return;
      }
      std::ofstream file(request->out, std::ios::binary | std::ios::trunc);
      // The flush is checked as well, so a write error still held in the stream buffer is
      // reported.
      if (!ui::writePng(*bitmap, file) || !file.flush()) throw CommandError(kFailure, "could not write " + request->out);
      return;
    }
    // The sheet has a stream writer and a path writer. Either one returning false becomes
    // kFailure, and the message names the path when there is one.
    const bool written = request->out.empty()
                             ? artwork::writeContactSheet(std::cout, catalogue, request->scale, request->only)
                             : artwork::writeContactSheet(request->out, catalogue, request->scale, request->only);
    if (!written) throw CommandError(kFailure, "could not write the contact sheet" +
                                                   (request->out.empty() ? std::string() : " to " + request->out));
  });
}

}  // namespace purrcast::host
