// `store ...`: read and write the shared suite on the main application's behalf.
#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "host/demo_snapshot.h"
#include "host/host_options.h"
#include "host/input_file.h"
#include "host/json_output.h"
#include "store/store_json.h"
#include "store/suite.h"
#include "widgets/photo/demo_photos.h"

namespace purrcast::host {
namespace {

// Example: findings "bad row" with consequence "; nothing was written" gives "the shared suite
// PATH is damaged (bad row); nothing was written".
CommandError damaged(const store::Suite& suite, const std::string& findings, const std::string& consequence) {
  return CommandError(kFailure, "the shared suite " + suite.path().string() + " is damaged (" + findings + ")" + consequence);
}

// The suite, checked whole: a command that answers for the store says when it is damaged,
// where the widgets quietly take their fallbacks.
std::shared_ptr<store::Suite> checked(const store::SuiteOpening& opening, const std::string& whenDamaged) {
  // No suite was opened. Only the missing status gets the hint to create one with `store demo`;
  // any other failure carries just the opening's own message.
  if (!opening.suite) {
    const bool missing = opening.status == store::SuiteStatus::missing;
    throw CommandError(kFailure, opening.message + (missing ? " (run `purrcast-widgets store demo` to create one)" : ""));
  }
  // damage() returns an empty string for a sound suite; any findings become a failure exit
  // carrying `whenDamaged`.
  if (std::string findings = opening.suite->damage(); !findings.empty()) throw damaged(*opening.suite, findings, whenDamaged);
  return opening.suite;
}

// The suffix tells the user that a damaged suite was left unwritten.
std::shared_ptr<store::Suite> openForWriting() {
  return checked(store::Suite::openForWriting(store::kAppGroupIdentifier), "; nothing was written");
}

std::shared_ptr<store::Suite> openForReading() {
  return checked(store::Suite::openForReading(store::kAppGroupIdentifier), "");
}

// A bad key or an oversized value is a usage error, raised before the store is opened.
void requireWritable(const std::string& key, const store::Value& value) {
  if (std::string problem = store::keyProblem(key); !problem.empty()) throw CommandError(kUsage, problem);
  if (std::string problem = store::valueProblem(value); !problem.empty()) {
    throw CommandError(kUsage, "the value is too large: " + problem);
  }
}

// The kinds are "string", "int", "real", "bool", "strings" and "integers". The set command maps
// --ints to "integers", and any kind not matched above is parsed as a list of integers.
store::Value parseValue(const std::string& kind, const std::string& text) {
  auto fail = [&](const std::string& what) { return CommandError(kUsage, "--" + kind + ": " + what); };
  auto wholeNumber = [&](const std::string& item) {
    std::size_t used = 0;
    long long number = 0;
    try {
      // stoll skips leading whitespace and takes a sign. It throws for no digits or out of range,
      // and both cases are reported as not a 64-bit integer.
      number = std::stoll(item, &used);
    } catch (const std::exception&) {
      throw fail("\"" + item + "\" is not a 64-bit integer");
    }
    // This rejects trailing text: "12abc" stops with used = 2 of 5 characters.
    if (used != item.size()) throw fail("\"" + item + "\" is not a 64-bit integer");
    return static_cast<std::int64_t>(number);
  };
  if (kind == "string") return text;
  if (kind == "int") return wholeNumber(text);
  if (kind == "real") {
    // from_chars takes every finite double, subnormals included, and no locale or whitespace.
    const std::string_view digits =
        text.starts_with('+') ? std::string_view(text).substr(1) : std::string_view(text);
    double number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error == std::errc::result_out_of_range) {
      throw fail("\"" + text + "\" is beyond the range of a 64-bit real");
    }
    // Example: for "1.5x", parsing ends at 'x' rather than at the end, so the text is not a
    // number.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.starts_with('+')) {
      throw fail("\"" + text + "\" is not a number");
    }
    // from_chars also accepts "inf" and "nan", which would otherwise slip through as values.
    if (!std::isfinite(number)) throw fail("\"" + text + "\" is not a finite number");
    return number;
  }
  if (kind == "bool") {
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    throw fail("expected true or false");
  }
  std::vector<std::string> items;
  std::stringstream stream(text);
  // getline splits on commas. Empty text gives an empty list, "a,,b" keeps an empty middle item,
  // and a trailing comma adds no item. For integers an empty item fails stoll and is reported.
  for (std::string item; std::getline(stream, item, ',');) items.push_back(item);
  if (kind == "strings") return items;
  std::vector<std::int64_t> numbers;
  for (const auto& item : items) numbers.push_back(wholeNumber(item));
  return numbers;
}

}  // namespace

void addStoreCommands(CLI::App& app, HostOptions& options) {
  auto* storeCommand = app.add_subcommand("store", "Read and write the shared snapshot store");
  // Exactly one of the store subcommands must be given.
  storeCommand->require_subcommand(1);

  storeCommand->add_subcommand("path", "Print the suite's database file")->callback([&options] {
    options.apply();
    auto path = store::Suite::databasePath(store::kAppGroupIdentifier);
    // When the suite has no database path, this prints an empty line.
    std::cout << (path ? path->string() : std::string()) << "\n";
  });

  auto* get = storeCommand->add_subcommand("get", "Print one value with its kind (typed JSON)");
  // Static, because the option binds this variable and the callback reads it after
  // addStoreCommands has returned.
  static std::string getKey;
  get->add_option("key", getKey, "Key")->required();
  get->callback([&options] {
    options.apply();
    auto value = openForReading()->object(getKey);
    if (!value) throw CommandError(kFailure, "no value for key \"" + getKey + "\"");
    printJson(store::toTypedJson(*value));
  });

  auto* set = storeCommand->add_subcommand("set", "Write one typed value");
  static std::string setKey;
  static std::map<std::string, std::string> setValues;
  set->add_option("key", setKey, "Key")->required();
  // Exactly one kind option is allowed, so setValues holds a single entry by the time the callback
  // reads *begin().
  auto* kinds = set->add_option_group("kind", "The value's kind")->require_option(1);
  for (const char* kind : {"string", "int", "real", "bool", "ints", "strings"}) {
    std::string help = std::string("A value of kind ") + kind;
    if (std::string(kind) == "ints" || std::string(kind) == "strings") help += " (comma-separated)";
    kinds->add_option_function<std::string>(
        std::string("--") + kind, [kind](const std::string& text) { setValues[kind] = text; }, help);
  }
  set->callback([&options] {
    options.apply();
    const auto& [kind, text] = *setValues.begin();
    std::string valueKind = kind == "ints" ? "integers" : kind;
    store::Value value = parseValue(valueKind, text);
    requireWritable(setKey, value);
    // The store is opened for writing only after the value has been parsed and checked, so a bad
    // value never opens it.
    if (!openForWriting()->set(setKey, value)) throw CommandError(kFailure, "the write failed");
  });

  storeCommand->add_subcommand("dump", "Print every key as typed JSON")->callback([&options] {
    options.apply();
    auto suite = openForReading();
    store::TypedJsonWriter writer(std::cout);
    // Rows are written as forEach visits them, so damage found partway still leaves the rows
    // printed so far. finish() closes the JSON before damage is reported.
    const auto scan = suite->forEach([&writer](const std::string& key, const store::Value& value) { writer.add(key, value); });
    writer.finish();
    if (!scan.damage.empty()) throw damaged(*suite, scan.damage, "; the dump is incomplete");
    // Rows that read as absent are counted rather than failing the dump; they are left out and
    // reported on stderr.
    if (scan.absentRows > 0) {
      std::cerr << "purrcast-widgets: " << scan.absentRows
                << " stored values read as absent (not of their kind, or beyond the store's bounds) and are left out\n";
    }
  });

  auto* import = storeCommand->add_subcommand("import", "Write every key of a typed JSON file (all or nothing)");
  static std::string importFile;
  import->add_option("file", importFile, "Typed JSON file, as `store dump` prints it")->required();
  import->callback([&options] {
    options.apply();
    // The file is read with a byte limit before it is parsed. A parse error is a usage error,
    // raised before the store is opened.
    auto parsed = store::parseTypedJson(readInputFile(importFile, store::kMaximumImportBytes));
    if (!parsed.ok()) throw CommandError(kUsage, importFile + ": " + parsed.error + "; nothing was written");
    // setAll either writes every parsed key or reports failure with nothing written.
    if (!openForWriting()->setAll(parsed.values)) throw CommandError(kFailure, "the import failed; nothing was written");
    std::cout << "imported " << parsed.values.size() << " keys\n";
  });

  storeCommand->add_subcommand("demo", "Write a realistic current snapshot for one city, dated now")
      ->callback([&options] {
        options.apply();
        auto values = demoSnapshot(now());
        // std::map::merge skips keys already present, so a snapshot key that shares a name with a
        // photo key keeps the snapshot's value.
        values.merge(writeDemoPhotos(now()));  // the photos the application would have copied
        if (!openForWriting()->setAll(values)) throw CommandError(kFailure, "the demo write failed");
        std::cout << "wrote " << values.size() << " keys to "
                  << store::Suite::databasePath(store::kAppGroupIdentifier)->string() << "\n";
      });
}

}  // namespace purrcast::host
