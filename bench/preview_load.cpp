// The live preview under load, as a browser page loads it: a real `purrcast-widgets serve`
// process over the demo snapshot, several clients each on a kept-alive connection asking for a
// small widget's /render at a new moment every time (so every answer is drawn, never cached).
// Prints the latency median and tail, the server's resident memory as the requests go on, then
// how the server fares with forty idle connections open: one request's latency and how long
// Ctrl-C takes to stop it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// Defaults for the command-line options; main checks that clients stay in 1 to 64 and requests in
// 1 to 1,000,000.
struct Arguments {
  std::string binary = PURRCAST_HOST_BINARY;
  int clients = 4;
  int requests = 10'000;
  std::string kind = "HermesWidget";
  std::string family = "systemSmall";
};

// A kept-alive HTTP/1.1 connection to 127.0.0.1.
class Connection {
 public:
  // The 30-second receive timeout makes a stalled server end a get with status 0 instead of
  // hanging the client thread.
  explicit Connection(int port) : port_(port) {
    descriptor_ = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout{30, 0};
    ::setsockopt(descriptor_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (::connect(descriptor_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot connect to the preview");
    }
  }
  // Copying is deleted so that no two objects ever close the same descriptor.
  ~Connection() { ::close(descriptor_); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // The status and body of GET target; status 0 when the connection failed.
  std::pair<int, std::string> get(const std::string& target) {
    // No Connection header is sent, so HTTP/1.1 keeps the socket open for the next get.
    const std::string request =
        "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n\r\n";
    // MSG_NOSIGNAL turns a peer that has closed into a failed send instead of a SIGPIPE; a partial
    // send also counts as a failure.
    if (::send(descriptor_, request.data(), request.size(), MSG_NOSIGNAL) !=
        static_cast<ssize_t>(request.size())) {
      return {0, {}};
    }
    std::string answer;
    char buffer[65536];
    for (;;) {
      const auto headEnd = answer.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        const auto field = answer.find("Content-Length: ");
        // The number starts 16 characters after the field name and stoul stops at the CR, so
        // "Content-Length: 1234\r\n" gives 1234. A missing field, or one found only after the
        // head, means an empty body.
        const std::size_t length = field < headEnd ? std::stoul(answer.substr(field + 16)) : 0;
        if (answer.size() >= headEnd + 4 + length) {
          // The status is the three digits after "HTTP/1.1 ", which is nine characters long.
          return {std::stoi(answer.substr(9, 3)), answer.substr(headEnd + 4, length)};
        }
      }
      // A return of 0 (peer closed) or -1 (timeout or error) ends the exchange as status 0.
      const ssize_t received = ::recv(descriptor_, buffer, sizeof buffer, 0);
      if (received <= 0) return {0, {}};
      answer.append(buffer, static_cast<std::size_t>(received));
    }
  }

  int descriptor() const { return descriptor_; }

 private:
  int port_;
  int descriptor_ = -1;
};

// VmRSS is given in kB, and stol skips the leading spaces and stops at " kB". Without that line,
// for example once the process is gone, the result is 0.
long residentKilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

// The processor time the process has used, user and system.
double processorMilliseconds(pid_t pid) {
  // The command name in parentheses may itself contain spaces or ')', so parsing starts two
  // characters past the last ')', at field 3. Fields 14 and 15 are utime and stime in clock ticks:
  // 250 ticks at 100 per second is 2500 ms.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int index = 3; index <= 15 && fields >> field; ++index) {
    if (index == 14 || index == 15) ticks += std::stod(field);  // utime, stime
  }
  return ticks * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

double percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

// `purrcast-widgets serve --port 0` on its own groups root; its address is the first line it prints.
struct Server {
  pid_t pid = -1;
  int port = 0;
};

// `store demo` runs through the shell first to fill the groups root. Port 0 lets the system choose
// a free port, which the server reports on its first line of stdout, sent to the pipe.
Server startServer(const Arguments& arguments, const fs::path& groups) {
  const std::string demo = arguments.binary + " --groups " + groups.string() + " store demo > /dev/null";
  if (std::system(demo.c_str()) != 0) throw std::runtime_error("store demo failed");
  int output[2];
  if (::pipe(output) != 0) throw std::runtime_error("cannot create a pipe");
  // Flushed before fork so that the child starts with no copy of pending output from this process.
  std::fflush(stdout);
  Server server;
  server.pid = fork();
  if (server.pid == 0) {
    ::dup2(output[1], STDOUT_FILENO);
    ::close(output[0]);
    const std::string groupsText = groups.string();
    execl(arguments.binary.c_str(), arguments.binary.c_str(), "--groups", groupsText.c_str(), "serve",
          "--port", "0", static_cast<char*>(nullptr));
    // If exec fails the child exits at once with 127; the parent then reads EOF, gets an empty
    // line and throws "printed no address".
    _exit(127);
  }
  ::close(output[1]);
  std::string line;
  char character = 0;
  while (::read(output[0], &character, 1) == 1 && character != '\n') line += character;
  ::close(output[0]);
  const auto colon = line.rfind(':');
  if (colon == std::string::npos) throw std::runtime_error("the preview printed no address");
  // The port is the number after the last colon of that line.
  server.port = std::stoi(line.substr(colon + 1));
  return server;
}

void run(const Arguments& arguments) {
  const fs::path groups = fs::temp_directory_path() / ("purrcast-preview-load-" + std::to_string(::getpid()));
  fs::create_directories(groups);
  const Server server = startServer(arguments, groups);
  // The temporary connection asks /status once and closes at the end of the statement; its anchor
  // time seeds every render moment.
  const auto status = nlohmann::json::parse(Connection(server.port).get("/status").second);
  const long long anchor = status.at("anchor").get<long long>();
  const std::string base = "/render?kind=" + arguments.kind + "&family=" + arguments.family + "&now=";
  // Moments 30 seconds apart, up to a week after the anchor: every answer is drawn anew.
  std::atomic<int> next{0};
  // For example, index 3 asks for anchor + 91. Indices wrap every 20,000, so longer runs ask for
  // the same moments again.
  const auto target = [&](int index) { return base + std::to_string(anchor + 1 + (index % 20'000) * 30); };

  {  // Warm-up: fonts, artwork and the workers' Pango contexts.
    Connection warm(server.port);
    // The resident and processor baselines are taken after these 200 requests.
    for (int index = 0; index < 200; ++index) warm.get(target(next++));
  }
  const long residentAfterWarmUp = residentKilobytes(server.pid);
  const double processorBefore = processorMilliseconds(server.pid);
  long residentHighest = residentAfterWarmUp;
  // Each client writes only to its own vector, so no lock is needed; they are merged after join.
  std::vector<std::vector<double>> latencies(static_cast<std::size_t>(arguments.clients));
  std::atomic<int> failures{0};
  std::atomic<int> done{0};
  const auto started = Clock::now();
  std::vector<std::thread> clients;
  for (int client = 0; client < arguments.clients; ++client) {
    clients.emplace_back([&, client] {
      Connection connection(server.port);
      // done++ hands out request numbers across all clients, so exactly `requests` requests are
      // sent in all.
      while (done++ < arguments.requests) {
        const auto sent = Clock::now();
        const auto [code, body] = connection.get(target(next++));
        // A latency is recorded even for a failed request; any status other than 200, including 0,
        // counts as a failure.
        latencies[static_cast<std::size_t>(client)].push_back(Milliseconds(Clock::now() - sent).count());
        if (code != 200) ++failures;
      }
    });
  }
  std::vector<long> residentSamples;
  // The monitor stops once every request has been claimed, not answered; join then waits for the
  // last replies.
  while (done.load() < arguments.requests) {
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    residentSamples.push_back(residentKilobytes(server.pid));
    residentHighest = std::max(residentHighest, residentSamples.back());
  }
  for (auto& thread : clients) thread.join();
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  const long residentAtEnd = residentKilobytes(server.pid);
  const double processorPerRequest =
      (processorMilliseconds(server.pid) - processorBefore) / arguments.requests;

  std::vector<double> all;
  for (const auto& some : latencies) all.insert(all.end(), some.begin(), some.end());
  std::printf("%s %s /render, %d clients, %d requests, every one drawn anew\n", arguments.kind.c_str(),
              arguments.family.c_str(), arguments.clients, arguments.requests);
  std::printf("  latency   median %.2f ms   p90 %.2f ms   p99 %.2f ms   max %.2f ms\n", percentile(all, 0.5),
              percentile(all, 0.9), percentile(all, 0.99), percentile(all, 1.0));
  std::printf(
      "  throughput %.0f requests/s, %d not answered 200; the server's processor time %.2f ms a request\n",
      static_cast<double>(all.size()) / seconds, failures.load(), processorPerRequest);
  std::printf("  server RSS  after warm-up %ld KB   highest %ld KB   at the end %ld KB", residentAfterWarmUp,
              residentHighest, residentAtEnd);
  if (residentSamples.size() >= 4) {
    // The sample about a quarter of the way through the run, printed only when at least four
    // samples exist.
    std::printf("   (a quarter in %ld KB)", residentSamples[residentSamples.size() / 4]);
  }
  std::printf("\n");

  // Forty idle connections: they must delay no one, nor the stop.
  std::vector<std::unique_ptr<Connection>> idle;
  // These connections send nothing; a fresh connection then times a single request while they stay
  // open.
  for (int index = 0; index < 40; ++index) idle.push_back(std::make_unique<Connection>(server.port));
  const auto asked = Clock::now();
  const int idleCode = Connection(server.port).get(target(next++)).first;
  std::printf("  with 40 idle connections open: a request answered %d in %.1f ms", idleCode,
              Milliseconds(Clock::now() - asked).count());
  const auto interrupted = Clock::now();
  ::kill(server.pid, SIGINT);
  int exitStatus = 0;
  ::waitpid(server.pid, &exitStatus, 0);
  std::printf(", Ctrl-C stopped the server in %.1f ms (exit %d)\n",
              Milliseconds(Clock::now() - interrupted).count(),
              WIFEXITED(exitStatus) ? WEXITSTATUS(exitStatus) : -1);
  std::error_code ignored;
  // Errors while removing the temporary groups root are ignored.
  fs::remove_all(groups, ignored);
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  CLI::App app("The live preview under load: /render latency and the server's memory");
  app.add_option("--binary", arguments.binary, "The purrcast-widgets binary");
  app.add_option("--clients", arguments.clients, "Clients asking at once")->check(CLI::Range(1, 64));
  app.add_option("--requests", arguments.requests, "Requests in all")->check(CLI::Range(1, 1'000'000));
  app.add_option("--kind", arguments.kind, "Widget kind");
  app.add_option("--family", arguments.family, "Widget family");
  // CLI11_PARSE returns from main on a parse error or --help. Failed requests do not change the
  // exit status; only an exception from run makes it 1.
  CLI11_PARSE(app, argc, argv);
  try {
    run(arguments);
  } catch (const std::exception& error) {
    std::cerr << "purrcast-preview-load: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
