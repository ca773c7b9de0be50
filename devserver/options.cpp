/*
 * Turns the program's arguments into one CommandLine, starting from defaults and changing the
 * settings flag by flag from left to right. The first bad argument ends the parse with a failure.
 * The order of the chain counts: flags without a value come first, then the test that another
 * argument follows, then the flags that read it. A flag given twice keeps its last value, while
 * fault rules add up.
 */
#include "devserver/options.hpp"

#include <charconv>
#include <fstream>

#include "devserver/faults.hpp"
#include "devserver/numbers.hpp"

namespace devserver {

namespace {

// Both ends of the range are allowed. Text that is no number and a number out of range get the
// same message, so callers pass it on without adding the flag's name.
Result<int> Bounded(const std::string& flag, const std::string& text, int lo, int hi) {
  const auto n = ParseWholeNumber(text);
  if (!n || *n < lo || *n > hi) {
    return Result<int>::Fail(flag + " needs a whole number from " + std::to_string(lo) + " to " +
                             std::to_string(hi));
  }
  return *n;
}

}  // namespace

// The defaults and ranges in this text are written by hand, so a change to one in the code has to
// be made here too.
std::string CommandLineHelp() {
  return "usage: paseo-devserver [--port N] [--db FILE] [--seed S] [--host H] [options]\n"
         "  --port N            port to listen on (default 8080; 0 picks a free one)\n"
         "  --db FILE           SQLite database (default paseo-dev.db; filled at first start)\n"
         "  --seed S            seed of the demo data made at first start (default 1)\n"
         "  --host H            address to listen on (default 127.0.0.1)\n"
         "  --key K             geocoding key to accept (default paseo-dev-key)\n"
         "  --public-url URL    prefix of the addresses in replies (default http://HOST:PORT/)\n"
         "  --web-root DIR      serve the browser build in DIR at / (make web: build-web/web)\n"
         "  --body-limit BYTES  largest request body (default 65536)\n"
         "  --workers N         request threads (default 32)\n"
         "  --read-timeout MS   --write-timeout MS   socket time-outs (default 500, 1000)\n"
         "  --head-deadline MS  a request's whole head must come within this (default 2000)\n"
         "  --per-address N     connections of one client address at once (default 64)\n"
         "  --fault TARGET:KIND[:VALUE[:COUNT]]  spoil replies of an action,\n"
         "                      GEOCODE, PICTURES, TILES or VIDEOS; KIND is delay, http,\n"
         "                      status, malformed, truncated, close, status-text, html or\n"
         "                      bare (repeatable)\n"
         "  --fast-hash         cheapest password hashing (tests only)\n"
         "  --concurrent-hashes N  password hashes run at once, the others wait (default:\n"
         "                      as many as fit in 192 MiB, 3 at the normal cost)\n"
         "  --debug-tiles       draw each map tile's border and Z/X/Y address on it\n"
         "  --facebook-interval MS  polling interval the played Facebook provider asks of\n"
         "                      a device sign-in (default 5000)\n"
         "  --no-control        no /_control endpoints\n"
         "  --control-token T   every /_control request must carry T (at least 16\n"
         "                      characters) in its X-Control-Token header; needed for the\n"
         "                      /_control endpoints when --host is not a loopback address\n"
         "  --control-token-file FILE  the same, read from the first line of FILE, so that\n"
         "                      it is not shown in the process list\n";
}

Result<CommandLine> ParseCommandLine(const std::vector<std::string>& args) {
  using R = Result<CommandLine>;
  CommandLine cl;
  Settings& s = cl.settings;
  s.port = 8080;
  s.db_path = "paseo-dev.db";
  s.control_enabled = true;  // the standalone program is what tests drive from outside
  for (size_t i = 0; i < args.size(); ++i) {
    // Stays bound to the flag when value() moves i on, so the messages of number() still name the
    // flag and not its value.
    const std::string& flag = args[i];
    const bool has_value = i + 1 < args.size();
    // Moves i on to the value, and the loop's own ++i then steps past it. Each call uses up an
    // argument, so a branch calls it once, directly or through number(). In "--port 80 --seed 7",
    // i goes from 0 to 1 here and to 2 in the loop.
    auto value = [&]() -> const std::string& { return args[++i]; };
    auto number = [&](int lo, int hi) { return Bounded(flag, value(), lo, hi); };
    if (flag == "--help" || flag == "-h") {
      // Parsing goes on, so a bad argument further along still turns the result into a failure.
      cl.help = true;
    } else if (flag == "--fast-hash") {
      s.hashing = PasswordHashing::FastForTests();
    } else if (flag == "--debug-tiles") {
      s.debug_tiles = true;
    } else if (flag == "--no-control") {
      s.control_enabled = false;
    } else if (!has_value) {
      // This guards the args[++i] of the branches below. A new flag without a value has to be
      // tested above it, or it would fail as the last argument. An unknown "--foo" at the end is
      // told that it needs a value, while "--foo 1" gets to the last branch.
      return R::Fail(flag.rfind("--", 0) == 0 ? flag + " needs a value"
                                              : "unknown argument " + flag);
    } else if (flag == "--port") {
      auto n = number(0, 65535);
      if (!n.ok()) return R::Fail(n.error());
      s.port = n.value();
    } else if (flag == "--db") {
      s.db_path = value();
    } else if (flag == "--seed") {
      const std::string& text = value();
      uint64_t seed = 0;
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
      // Seeds use the full 64 bits, so ParseWholeNumber with its 32 would not do. from_chars stops
      // at the first character that does not fit and leaves the rest, so "12x" is caught only by
      // comparing `end`; a number too large is reported in `ec`.
      if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return R::Fail("--seed needs a whole number >= 0");
      }
      s.seed = seed;
    } else if (flag == "--host") {
      s.host = value();
    } else if (flag == "--control-token") {
      s.control_token = value();
    } else if (flag == "--control-token-file") {
      const std::string& path = value();
      std::ifstream file(path);
      std::string token;
      // A file that cannot be opened, an empty file and a blank first line all end in the same
      // message.
      if (!file || !std::getline(file, token) || token.empty())
        return R::Fail("--control-token-file: cannot read a token from " + path);
      // getline takes off only the "\n". In a file with Windows line ends the "\r" would stay part
      // of the token, and a client sending the visible text would not match it.
      if (token.back() == '\r') token.pop_back();
      s.control_token = token;
    } else if (flag == "--key") {
      s.geocoding_key = value();
    } else if (flag == "--web-root") {
      // Slashes at the end are dropped, so "/srv/web//" becomes "/srv/web"; the size test keeps a
      // lone "/" as it is.
      s.web_root = value();
      while (s.web_root.size() > 1 && s.web_root.back() == '/') s.web_root.pop_back();
    } else if (flag == "--public-url") {
      s.public_url = value();
    } else if (flag == "--body-limit") {
      // The upper end, 64 MiB or 67108864, fits the int that Bounded works in.
      auto n = number(1024, 64 * 1024 * 1024);
      if (!n.ok()) return R::Fail(n.error());
      s.body_limit = static_cast<size_t>(n.value());
    } else if (flag == "--workers") {
      auto n = number(1, 256);
      if (!n.ok()) return R::Fail(n.error());
      s.worker_threads = n.value();
    } else if (flag == "--head-deadline") {
      auto n = number(1, 600000);
      if (!n.ok()) return R::Fail(n.error());
      s.head_deadline_ms = n.value();
    } else if (flag == "--per-address") {
      auto n = number(1, 4096);
      if (!n.ok()) return R::Fail(n.error());
      s.connections_per_address = n.value();
    } else if (flag == "--read-timeout" || flag == "--write-timeout") {
      // Both time-outs share one range, so only the target of the assignment below depends on the
      // flag.
      auto n = number(1, 600000);
      if (!n.ok()) return R::Fail(n.error());
      (flag == "--read-timeout" ? s.read_timeout_ms : s.write_timeout_ms) = n.value();
    } else if (flag == "--concurrent-hashes") {
      // Starts at 1 because HashSlotsFor reads 0 or less as no number given.
      auto n = number(1, 256);
      if (!n.ok()) return R::Fail(n.error());
      s.concurrent_hashes = n.value();
    } else if (flag == "--facebook-interval") {
      auto n = number(1, 60000);
      if (!n.ok()) return R::Fail(n.error());
      // Given in milliseconds but kept in seconds; dividing by 1000.0 keeps the fraction, so 250
      // becomes 0.25.
      s.facebook_interval_s = n.value() / 1000.0;
    } else if (flag == "--fault") {
      // The delay limit comes from the settings, and the rules are kept in the order given.
      auto rule = ParseFaultRule(value(), s.max_delay_ms);
      if (!rule.ok()) return R::Fail("--fault: " + rule.error());
      s.faults.push_back(rule.value());
    } else {
      return R::Fail("unknown argument " + flag);
    }
  }
  return cl;
}

}  // namespace devserver
