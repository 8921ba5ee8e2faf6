// Start-up, memory and click-to-launch benchmark for kiven3, side by side
// with a bare Qt window. Runs under a private X server (with-xvfb.sh) and
// watches both programs from outside, the same way, so the product carries
// no measuring code:
//   mapped  - the main window is mapped (MapNotify on the root window);
//   painted - the first drawing lands in it (a DAMAGE report);
//   ready   - after that paint, the program answers a _NET_WM_PING, which
//             only an event loop that is back to taking input does.
// Peak memory is VmHWM from /proc once the program has settled. The click
// is a real pointer click (XTEST) on the Google button; a stand-in xdg-open
// stamps the monotonic clock the moment it starts.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// The process environment, which Spawn copies for each child.
extern char** environ;

namespace {

int64_t NowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

double Ms(int64_t ns) { return static_cast<double>(ns) / 1e6; }

// Exits with 2 so that a harness failure is told apart from main's 1, which means a run or a click
// failed.
[[noreturn]] void Fail(const std::string& message) {
  std::cerr << "startup_bench: " << message << '\n';
  std::exit(2);
}

struct Options {
  std::string kiven3;
  std::string bare;
  std::vector<std::string> bare_arguments;
  std::string probe_dir;  // holds the stand-in xdg-open
  std::string out_dir;
  // The defaults below apply when an option is absent. The four paths have no default and are
  // checked after parsing.
  int runs = 30;
  int warmup = 1;
  int clicks = 3;
  int settle_ms = 300;
  // Give the window the keyboard focus as it maps, as a window manager
  // would: the focused text box then switches the input method at start.
  bool focus_on_map = false;
  // The limit for each run, from the spawn until the ping answer.
  int timeout_ms = 15000;
  // The Google button's centre on the screen, for the smoke test; run.sh
  // finds it by the button's accessible name and passes --click.
  int click_x = 168;
  int click_y = 258;
};

void Usage() {
  std::cerr << "usage: startup_bench --kiven3 PATH --bare PATH --probe-dir DIR --out DIR\n"
               "                     [--runs N] [--warmup N] [--clicks N] [--settle-ms MS]\n"
               "                     [--timeout-ms MS] [--click X,Y] [--bare-arg ARG]...\n"
               "                     [--focus-on-map 0|1]\n";
}

// Every option takes a value. Numbers must be whole decimal text between a lower bound and
// 1,000,000. For example, "--runs 0" fails its bound of 1, and "--runs 12x" fails because parsing
// stops before the end of the text.
Options ParseOptions(int argc, char* argv[]) {
  Options options;
  auto number = [](const std::string& name, const char* text, int low) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || value < low || value > 1000000)
      Fail("bad value for " + name + ": " + text);
    return static_cast<int>(value);
  };
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    // A trailing option with no value fails here, before argv[++i] could read past the end.
    if (i + 1 >= argc) {
      Usage();
      Fail("missing value after " + name);
    }
    const char* value = argv[++i];
    if (name == "--kiven3") {
      options.kiven3 = value;
    } else if (name == "--bare") {
      options.bare = value;
    } else if (name == "--bare-arg") {
      options.bare_arguments.emplace_back(value);
    } else if (name == "--probe-dir") {
      options.probe_dir = value;
    } else if (name == "--out") {
      options.out_dir = value;
    } else if (name == "--runs") {
      options.runs = number(name, value, 1);
    } else if (name == "--warmup") {
      options.warmup = number(name, value, 0);
    } else if (name == "--clicks") {
      options.clicks = number(name, value, 0);
    } else if (name == "--focus-on-map") {
      options.focus_on_map = number(name, value, 0) != 0;
    } else if (name == "--settle-ms") {
      options.settle_ms = number(name, value, 0);
    } else if (name == "--timeout-ms") {
      options.timeout_ms = number(name, value, 100);
    } else if (name == "--click") {
      const std::string point = value;
      // Splits at the first comma. "168,258" gives x=168 and y=258. A value without a comma fails,
      // and "1,2,3" fails because "2,3" is not a whole number.
      const auto comma = point.find(',');
      if (comma == std::string::npos) Fail("--click wants X,Y");
      options.click_x = number(name, point.substr(0, comma).c_str(), 0);
      options.click_y = number(name, point.substr(comma + 1).c_str(), 0);
    } else {
      Usage();
      Fail("unknown option " + name);
    }
  }
  if (options.kiven3.empty() || options.bare.empty() || options.probe_dir.empty() ||
      options.out_dir.empty()) {
    Usage();
    Fail("--kiven3, --bare, --probe-dir and --out are required");
  }
  return options;
}

// The X connection and what the harness needs from it.
class Display {
 public:
  // Opens $DISPLAY and takes the root of the screen that the connection string names. It fails the
  // whole bench if DAMAGE or XTEST is missing.
  Display() {
    int screen_number = 0;
    connection_ = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection_)) Fail("cannot connect to the X server ($DISPLAY)");
    auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screen_number; ++i) xcb_screen_next(&screens);
    root_ = screens.data->root;

    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (damage == nullptr || !damage->present) Fail("the X server has no DAMAGE extension");
    // DAMAGE events are numbered from the extension's first event code. Handle compares incoming
    // event types against this stored number.
    damage_event_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    // The version query is sent and its reply awaited before any other DAMAGE request is made.
    free(xcb_damage_query_version_reply(
        connection_,
        xcb_damage_query_version(connection_, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION),
        nullptr));
    const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(connection_, &xcb_test_id);
    if (xtest == nullptr || !xtest->present) Fail("the X server has no XTEST extension");

    wm_protocols_ = Atom("WM_PROTOCOLS");
    wm_delete_window_ = Atom("WM_DELETE_WINDOW");
    net_wm_ping_ = Atom("_NET_WM_PING");
    net_wm_pid_ = Atom("_NET_WM_PID");

    // Top-level windows appear as children of the root; toolkits send their
    // ping answers to the root for StructureNotify or SubstructureRedirect.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    // The round trip makes sure the root's event mask is in place before any program is started.
    Sync();
  }
  ~Display() { xcb_disconnect(connection_); }
  Display(const Display&) = delete;
  Display& operator=(const Display&) = delete;

  xcb_connection_t* connection() const { return connection_; }
  xcb_window_t root() const { return root_; }
  uint8_t damage_event() const { return damage_event_; }
  xcb_atom_t wm_protocols() const { return wm_protocols_; }
  xcb_atom_t net_wm_ping() const { return net_wm_ping_; }

  // GetInputFocus is a cheap request with a reply. Once the reply arrives, the server has
  // processed every earlier request.
  void Sync() {
    free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
  }

  // Reads the first 32-bit value of _NET_WM_PID. The result is empty when the property is missing
  // or has another format or length.
  std::optional<uint32_t> WindowPid(xcb_window_t window) {
    auto* reply = xcb_get_property_reply(
        connection_, xcb_get_property(connection_, 0, window, net_wm_pid_, XCB_ATOM_CARDINAL, 0, 1),
        nullptr);
    std::optional<uint32_t> pid;
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 4)
      pid = *static_cast<uint32_t*>(xcb_get_property_value(reply));
    free(reply);
    return pid;
  }

  // The window's outer corner and size on the screen.
  std::string Placement(xcb_window_t window) {
    // Returns an empty string if either reply fails. Otherwise it gives, for example,
    // "393x368+0+0".
    auto* geometry =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    auto* place = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
    std::ostringstream text;
    if (geometry != nullptr && place != nullptr)
      text << geometry->width << 'x' << geometry->height << '+' << place->dst_x << '+'
           << place->dst_y;
    free(geometry);
    free(place);
    return text.str();
  }

  // Builds a WM_PROTOCOLS message carrying the protocol in data32[0], the stamp in data32[1] and
  // the window in data32[2]. A ping answer carries these same fields, and Handle checks them.
  void SendProtocol(xcb_window_t window, xcb_atom_t protocol, uint32_t stamp) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = wm_protocols_;
    message.data.data32[0] = protocol;
    message.data.data32[1] = stamp;
    message.data.data32[2] = window;
    // With an empty event mask, the X server delivers the event to the client that created the
    // window.
    xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection_);
  }
  void Focus(xcb_window_t window) {
    xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_flush(connection_);
  }
  void Ping(xcb_window_t window, uint32_t stamp) { SendProtocol(window, net_wm_ping_, stamp); }
  void Close(xcb_window_t window) { SendProtocol(window, wm_delete_window_, XCB_CURRENT_TIME); }

  void Fake(uint8_t type, uint8_t detail, int16_t x = 0, int16_t y = 0) {
    // Motion events take absolute root coordinates. Button events use detail as the button number
    // and ignore x and y.
    xcb_test_fake_input(connection_, type, detail, XCB_CURRENT_TIME,
                        type == XCB_MOTION_NOTIFY ? root_ : XCB_NONE, x, y, 0);
    xcb_flush(connection_);
  }

  // Waits up to timeout_ms for the connection to become readable.
  void WaitReadable(int timeout_ms) {
    // Returns on data or on timeout without telling which. Callers simply drain whatever has
    // arrived.
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    poll(&fd, 1, timeout_ms);
    if (xcb_connection_has_error(connection_)) Fail("the X connection broke");
  }

 private:
  xcb_atom_t Atom(const char* name) {
    // Passing 0 for only_if_exists creates the atom if the server does not have it yet.
    auto* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (reply == nullptr) Fail(std::string("cannot intern ") + name);
    const xcb_atom_t atom = reply->atom;
    free(reply);
    return atom;
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  uint8_t damage_event_ = 0;
  xcb_atom_t wm_protocols_ = XCB_NONE;
  xcb_atom_t wm_delete_window_ = XCB_NONE;
  xcb_atom_t net_wm_ping_ = XCB_NONE;
  xcb_atom_t net_wm_pid_ = XCB_NONE;
};

// Values are in kB as /proc reports them. Each stays -1 when its line is absent or the process is
// already gone.
struct Memory {
  long hwm_kb = -1;
  long rss_kb = -1;
  long anon_kb = -1;
};

Memory ReadMemory(pid_t pid) {
  Memory memory;
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    std::istringstream fields(line);
    std::string key;
    long value = -1;
    fields >> key >> value;
    if (key == "VmHWM:") memory.hwm_kb = value;
    if (key == "VmRSS:") memory.rss_kb = value;
    if (key == "RssAnon:") memory.anon_kb = value;
  }
  return memory;
}

// The clicks flag decides whether Measure clicks the window after settling.
struct Program {
  std::string label;
  std::string path;
  std::vector<std::string> arguments;
  bool clicks;
};

// The timing fields stay NAN when the run failed, and Fixed prints NAN as "-".
struct RunResult {
  std::string program;
  int run = 0;
  double map_ms = NAN;
  double paint_ms = NAN;
  double ready_ms = NAN;
  double cpu_ms = NAN;  // processor time of all its threads until ready
  Memory memory;
  long hwm_after_clicks_kb = -1;
  std::vector<double> clicks_ms;
  std::string placement;
  std::string error;        // the start-up measure failed: the run is not counted
  std::string click_error;  // the start-up counts, the click figures stop here
};

// One run of one program: start it, watch its main window, measure, close it.
class Run {
 public:
  Run(Display& display, const Options& options, const Program& program,
      const std::string& launch_log)
      : display_(display), options_(options), program_(program), launch_log_(launch_log) {}

  // Flow of one run. It empties the launch log, stamps the start, then spawns. It pumps events in
  // 5 ms slices until ready, an error or the deadline. On success it records times and placement,
  // settles, reads memory, then clicks. Stop always runs.
  RunResult Measure(int run_number) {
    result_.program = program_.label;
    result_.run = run_number;
    // Truncating the log makes the click's record count start from zero for this run.
    std::ofstream(launch_log_, std::ios::trunc).close();
    // The start stamp is taken before the spawn, so all three times include creating the process.
    const int64_t start = NowNs();
    Spawn();
    const int64_t deadline = start + static_cast<int64_t>(options_.timeout_ms) * 1000000;
    while (ready_ns_ == 0 && result_.error.empty()) {
      if (NowNs() > deadline) {
        // The error names the first stage that never happened.
        result_.error = map_ns_ == 0     ? "window never mapped"
                        : paint_ns_ == 0 ? "window never painted"
                                         : "no ping answer";
        break;
      }
      Pump(5);
    }
    if (result_.error.empty()) {
      result_.map_ms = Ms(map_ns_ - start);
      result_.paint_ms = Ms(paint_ns_ - start);
      result_.ready_ms = Ms(ready_ns_ - start);
      result_.cpu_ms = cpu_at_ready_ms_;
      result_.placement = display_.Placement(window_);
      PumpFor(options_.settle_ms);
      result_.memory = ReadMemory(pid_);
      if (program_.clicks) {
        // Clicking stops at the first run error or click error. The peak is read afterwards,
        // whatever the outcome of the clicks.
        for (int i = 0; i < options_.clicks && result_.error.empty() && result_.click_error.empty();
             ++i)
          Click();
        result_.hwm_after_clicks_kb = ReadMemory(pid_).hwm_kb;
      }
    }
    Stop();
    return result_;
  }

 private:
  void Spawn() {
    std::vector<std::string> variables;
    const char* path = std::getenv("PATH");
    variables.push_back("PATH=" + options_.probe_dir + ":" +
                        (path != nullptr ? path : "/usr/bin:/bin"));
    variables.push_back("KIVEN3_LAUNCH_LOG=" + launch_log_);
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (std::strncmp(*entry, "PATH=", 5) != 0 &&
          std::strncmp(*entry, "KIVEN3_LAUNCH_LOG=", 18) != 0)
        variables.emplace_back(*entry);
    }
    // envp and argv point into the strings above. Those strings must stay alive until posix_spawn
    // returns.
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string file = program_.path;
    std::vector<std::string> arguments = program_.arguments;
    std::vector<char*> argv{file.data()};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    // The programs' own messages go to a log beside the results.
    const std::string output = options_.out_dir + "/" + program_.label + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input reads /dev/null. Standard output appends to the log, and the dup2 sends
    // standard error to the same file.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int status =
        posix_spawn(&pid_, file.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (status != 0) Fail("cannot start " + file + ": " + std::strerror(status));
  }

  // Handles every queued event, then checks for exit without blocking. An exit before Stop starts
  // closing is an error. During closing, only a nonzero status is an error. The first error
  // recorded is kept.
  void Pump(int timeout_ms) {
    display_.WaitReadable(timeout_ms);
    while (xcb_generic_event_t* event = xcb_poll_for_event(display_.connection())) {
      Handle(event);
      free(event);
    }
    if (!exited_) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        if (!closing_ && result_.error.empty())
          result_.error = "exited early with status " + std::to_string(status);
        if (closing_ && status != 0 && result_.error.empty())
          result_.error = "closed with status " + std::to_string(status);
      }
    }
  }

  void PumpFor(int ms) {
    // Each wait is at least 1 ms. For example, 0.4 ms remaining rounds down to 0, and the max
    // turns that into 1, so poll never gets a zero timeout and spins.
    const int64_t until = NowNs() + static_cast<int64_t>(ms) * 1000000;
    for (int64_t now = NowNs(); now < until; now = NowNs())
      Pump(static_cast<int>(std::max<int64_t>(1, (until - now) / 1000000)));
  }

  void Handle(const xcb_generic_event_t* event) {
    // Masking off the top bit lets events sent by clients, such as ping answers, match the plain
    // type codes.
    const uint8_t type = event->response_type & 0x7f;
    if (type == XCB_CREATE_NOTIFY) {
      // Watch drawing from the moment a top-level window exists, so the first
      // paint cannot slip past before the watch is in place.
      const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
      if (created->parent == display_.root() && !created->override_redirect) Watch(created->window);
    } else if (type == XCB_MAP_NOTIFY) {
      const auto* mapped = reinterpret_cast<const xcb_map_notify_event_t*>(event);
      // Only the first map of a top-level window counts. Override-redirect windows are skipped.
      if (window_ != XCB_NONE || mapped->event != display_.root() || mapped->override_redirect)
        return;
      const auto pid = display_.WindowPid(mapped->window);
      // A window is rejected only when its PID is known and differs from the child's. A window
      // with no PID is accepted.
      if (pid && static_cast<pid_t>(*pid) != pid_) return;
      window_ = mapped->window;
      map_ns_ = NowNs();
      Watch(window_);
      if (options_.focus_on_map) display_.Focus(window_);
    } else if (type == display_.damage_event()) {
      const auto* damaged = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
      // Reports from before the map, or from other windows, are ignored. Subtracting empties the
      // damage region, so the non-empty report level can fire again.
      if (damaged->drawable != window_ || map_ns_ == 0) return;
      xcb_damage_subtract(display_.connection(), damaged->damage, XCB_NONE, XCB_NONE);
      if (paint_ns_ == 0) {
        paint_ns_ = NowNs();
        // The ping is sent once, at the first paint. Its stamp must come back in the answer.
        display_.Ping(window_, ++ping_stamp_);
      }
    } else if (type == XCB_CLIENT_MESSAGE) {
      const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
      // An answer counts only if it is for this window, carries this stamp, arrives after the
      // paint, and is the first one.
      if (message->type == display_.wm_protocols() &&
          message->data.data32[0] == display_.net_wm_ping() && message->data.data32[2] == window_ &&
          message->data.data32[1] == ping_stamp_ && paint_ns_ != 0 && ready_ns_ == 0) {
        ready_ns_ = NowNs();
        cpu_at_ready_ms_ = ProcessorMs();
      }
    } else if (type == XCB_DESTROY_NOTIFY) {
      const auto* destroyed = reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
      // Forgets the damage object of a destroyed window.
      damages_.erase(destroyed->window);
    }
  }

  // Processor time is steadier than wall time on a busy machine.
  double ProcessorMs() const {
    // Returns NAN when the process's CPU clock cannot be read, for example after it has exited.
    clockid_t clock;
    timespec used{};
    if (clock_getcpuclockid(pid_, &clock) != 0 || clock_gettime(clock, &used) != 0) return NAN;
    return static_cast<double>(used.tv_sec) * 1e3 + static_cast<double>(used.tv_nsec) / 1e6;
  }

  void Watch(xcb_window_t window) {
    // Creates one damage object per window. A window seen at creation and again at map keeps its
    // first object.
    if (damages_.count(window) != 0) return;
    const xcb_damage_damage_t damage = xcb_generate_id(display_.connection());
    xcb_damage_create(display_.connection(), damage, window, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_flush(display_.connection());
    damages_[window] = damage;
  }

  // Lines the stand-in launcher has written so far.
  std::vector<std::string> LaunchRecords() {
    std::ifstream log(launch_log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);)
      if (!line.empty()) lines.push_back(line);
    return lines;
  }

  void Click() {
    // Only records added after this count belong to this click.
    const size_t before = LaunchRecords().size();
    display_.Fake(XCB_MOTION_NOTIFY, 0, static_cast<int16_t>(options_.click_x),
                  static_cast<int16_t>(options_.click_y));
    // The pauses give the program time to see the pointer arrive and the button go down before the
    // release.
    PumpFor(50);
    display_.Fake(XCB_BUTTON_PRESS, 1);
    PumpFor(30);
    const int64_t clicked = NowNs();
    display_.Fake(XCB_BUTTON_RELEASE, 1);
    const int64_t deadline = clicked + 5000000000LL;
    while (result_.error.empty() && result_.click_error.empty()) {
      const auto records = LaunchRecords();
      if (records.size() > before) {
        // atoll reads the leading nanosecond stamp and stops at the space. For example, a release
        // at 1,000,000,000 ns and a record of 1,004,500,000 give 4.5 ms.
        const long long launched = std::atoll(records[before].c_str());
        result_.clicks_ms.push_back(Ms(launched - clicked));
        break;
      }
      if (NowNs() > deadline) {
        result_.click_error =
            "no launch after click " + std::to_string(result_.clicks_ms.size() + 1);
        break;
      }
      Pump(1);
    }
    // Let the launcher finish before the next click.
    PumpFor(100);
  }

  // Asks the window to close with WM_DELETE_WINDOW and waits up to 5 s. A process that is still
  // running, or never mapped a window, is killed and reaped. A missed close is recorded only if
  // there is no earlier error.
  void Stop() {
    if (!exited_ && window_ != XCB_NONE) {
      closing_ = true;
      display_.Close(window_);
      const int64_t deadline = NowNs() + 5000000000LL;
      while (!exited_ && NowNs() < deadline) Pump(5);
      if (!exited_ && result_.error.empty()) result_.error = "did not close on WM_DELETE_WINDOW";
    }
    if (!exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      exited_ = true;
    }
    // Drain what the closing left behind so the next run starts clean.
    PumpFor(20);
  }

  // These references must outlive the Run object. main creates each Run as a temporary inside one
  // statement.
  Display& display_;
  const Options& options_;
  const Program& program_;
  std::string launch_log_;
  RunResult result_;
  pid_t pid_ = -1;
  bool exited_ = false;
  bool closing_ = false;
  xcb_window_t window_ = XCB_NONE;
  std::map<xcb_window_t, xcb_damage_damage_t> damages_;
  uint32_t ping_stamp_ = 0;
  int64_t map_ns_ = 0;
  int64_t paint_ns_ = 0;
  int64_t ready_ns_ = 0;
  double cpu_at_ready_ms_ = NAN;
};

// Linear interpolation between closest ranks.
double Percentile(std::vector<double> values, double p) {
  // Works on a sorted copy. The rank is p*(n-1); for example, {10,20,30,40} at 0.5 gives rank 1.5,
  // so the result is 20 + 10*0.5 = 25. With a single value, high is clamped to that same index.
  if (values.empty()) return NAN;
  std::sort(values.begin(), values.end());
  const double rank = p * static_cast<double>(values.size() - 1);
  const auto low = static_cast<size_t>(std::floor(rank));
  const size_t high = std::min(low + 1, values.size() - 1);
  return values[low] + (values[high] - values[low]) * (rank - static_cast<double>(low));
}

std::string Fixed(double value, int digits = 1) {
  if (std::isnan(value)) return "-";
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

std::string LoadAverage() {
  std::ifstream load("/proc/loadavg");
  std::string one, five, fifteen;
  load >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

template <typename F>
std::vector<double> Collect(const std::vector<RunResult>& results, const std::string& program,
                            F field) {
  std::vector<double> values;
  // Runs with a start-up error are left out. Runs whose clicks failed still count.
  for (const auto& result : results)
    if (result.program == program && result.error.empty()) values.push_back(field(result));
  return values;
}

void WriteResults(const Options& options, const std::vector<RunResult>& results,
                  const std::string& load_before, const std::string& load_after) {
  // runs.csv lists every run, failed ones included, with their error texts.
  std::ofstream raw(options.out_dir + "/runs.csv");
  raw << "program,run,mapped_ms,painted_ms,ready_ms,cpu_ms,vmhwm_kb,vmrss_kb,rssanon_kb,vmhwm_"
         "after_"
         "clicks_kb,"
         "window,error,click_error\n";
  for (const auto& r : results)
    raw << r.program << ',' << r.run << ',' << Fixed(r.map_ms, 3) << ',' << Fixed(r.paint_ms, 3)
        << ',' << Fixed(r.ready_ms, 3) << ',' << Fixed(r.cpu_ms, 3) << ',' << r.memory.hwm_kb << ','
        << r.memory.rss_kb << ',' << r.memory.anon_kb << ',' << r.hwm_after_clicks_kb << ','
        << r.placement << ',' << r.error << ',' << r.click_error << '\n';
  std::ofstream clicks(options.out_dir + "/clicks.csv");
  clicks << "run,click,release_to_launcher_ms\n";
  for (const auto& r : results)
    for (size_t i = 0; i < r.clicks_ms.size(); ++i)
      clicks << r.run << ',' << i + 1 << ',' << Fixed(r.clicks_ms[i], 3) << '\n';

  // Files for the plot, per measure and program: sorted values and their
  // cumulative share of runs.
  auto write_distribution = [&](const std::string& name, const std::string& program, auto field) {
    auto values = Collect(results, program, field);
    std::sort(values.begin(), values.end());
    std::ofstream plot(options.out_dir + "/" + name + "-" + program + ".dat");
    for (size_t i = 0; i < values.size(); ++i)
      plot << Fixed(values[i], 3) << ' '
           << Fixed(static_cast<double>(i + 1) / static_cast<double>(values.size()), 4) << '\n';
  };
  for (const char* program : {"kiven3", "bare"}) {
    write_distribution("ready", program, [](const RunResult& r) { return r.ready_ms; });
    write_distribution("cpu", program, [](const RunResult& r) { return r.cpu_ms; });
  }

  auto median_of = [&](const std::string& program, auto field) {
    return Percentile(Collect(results, program, field), 0.5);
  };
  auto row = [&](std::ostream& out, const std::string& what, auto field, int digits) {
    const auto k = Collect(results, "kiven3", field);
    const auto b = Collect(results, "bare", field);
    // If either side has no counted runs, the medians are NAN and Fixed prints the ratio as "-".
    const double ratio = Percentile(k, 0.5) / Percentile(b, 0.5);
    out << "| " << what << " | " << Fixed(Percentile(k, 0.5), digits) << " ("
        << Fixed(Percentile(k, 0.1), digits) << " – " << Fixed(Percentile(k, 0.9), digits) << ") | "
        << Fixed(Percentile(b, 0.5), digits) << " (" << Fixed(Percentile(b, 0.1), digits) << " – "
        << Fixed(Percentile(b, 0.9), digits) << ") | " << Fixed(ratio, 2) << "x |\n";
  };

  std::vector<double> first_clicks, later_clicks, all_clicks;
  for (const auto& r : results) {
    for (size_t i = 0; i < r.clicks_ms.size(); ++i) {
      (i == 0 ? first_clicks : later_clicks).push_back(r.clicks_ms[i]);
      all_clicks.push_back(r.clicks_ms[i]);
    }
  }
  int failures = 0;
  int click_failures = 0;
  for (const auto& r : results) {
    failures += r.error.empty() ? 0 : 1;
    click_failures += r.click_error.empty() ? 0 : 1;
  }

  std::ostringstream summary;
  // The field is irrelevant here; only the number of counted runs is used.
  const size_t kiven3_runs =
      Collect(results, "kiven3", [](const RunResult&) { return 0.0; }).size();
  const size_t bare_runs = Collect(results, "bare", [](const RunResult&) { return 0.0; }).size();
  summary << "Runs: " << kiven3_runs << " kiven3, " << bare_runs << " bare (interleaved, "
          << options.warmup << " warm-up round not counted); failed runs: " << failures
          << ", runs whose clicks failed: " << click_failures
          << ". Load average before: " << load_before << ", after: " << load_after << ".\n\n";
  summary << "Median (10th – 90th percentile):\n\n";
  std::string bare_name = "bare Qt window";
  for (const auto& argument : options.bare_arguments) bare_name += " " + argument;
  summary << "| Measure | kiven3 | " << bare_name << " | kiven3 / bare |\n|---|---|---|---|\n";
  row(
      summary, "Start-up: shown and taking input (ms)",
      [](const RunResult& r) { return r.ready_ms; }, 1);
  row(
      summary, "Start-up: window mapped (ms)", [](const RunResult& r) { return r.map_ms; }, 1);
  row(
      summary, "Start-up: first paint (ms)", [](const RunResult& r) { return r.paint_ms; }, 1);
  row(
      summary, "Start-up: processor time until ready (ms)",
      [](const RunResult& r) { return r.cpu_ms; }, 1);
  row(
      summary, "Peak memory, VmHWM (MiB)",
      [](const RunResult& r) { return r.memory.hwm_kb / 1024.0; }, 1);
  row(
      summary, "Private memory, RssAnon (MiB)",
      [](const RunResult& r) { return r.memory.anon_kb / 1024.0; }, 1);
  summary << '\n';
  const double startup_ratio = median_of("kiven3", [](const RunResult& r) { return r.ready_ms; }) /
                               median_of("bare", [](const RunResult& r) { return r.ready_ms; });
  const double memory_ratio =
      median_of("kiven3", [](const RunResult& r) { return r.memory.hwm_kb * 1.0; }) /
      median_of("bare", [](const RunResult& r) { return r.memory.hwm_kb * 1.0; });
  // A NAN ratio fails the comparison and is reported as MISSED.
  summary << "Start-up ratio " << Fixed(startup_ratio, 2)
          << "x (target at most 1.25x): " << (startup_ratio <= 1.25 ? "met" : "MISSED")
          << ". Peak memory ratio " << Fixed(memory_ratio, 2)
          << "x (target at most 1.15x): " << (memory_ratio <= 1.15 ? "met" : "MISSED") << ".\n\n";
  if (!all_clicks.empty()) {
    summary << "Click on Google (button released) until the launcher process starts, ms: median "
            << Fixed(Percentile(all_clicks, 0.5), 2) << ", 90th percentile "
            << Fixed(Percentile(all_clicks, 0.9), 2) << ", max "
            << Fixed(Percentile(all_clicks, 1.0), 2) << " over " << all_clicks.size()
            << " clicks; first click of a run median " << Fixed(Percentile(first_clicks, 0.5), 2)
            << ", later clicks median " << Fixed(Percentile(later_clicks, 0.5), 2) << ".\n";
  }
  std::ofstream(options.out_dir + "/summary.md") << summary.str();
  std::cout << summary.str();
  for (const auto& r : results) {
    if (!r.error.empty())
      std::cerr << "run " << r.run << ' ' << r.program << ": " << r.error << '\n';
    if (!r.click_error.empty())
      std::cerr << "run " << r.run << ' ' << r.program << ": " << r.click_error << '\n';
  }
}

}  // namespace

// Checks both programs and connects to the display. It then runs warm-up rounds, which abort on
// any error. Next come the counted runs, interleaved between the two programs, followed by writing
// the results.
int main(int argc, char* argv[]) {
  const Options options = ParseOptions(argc, argv);
  for (const auto* path : {&options.kiven3, &options.bare})
    if (access(path->c_str(), X_OK) != 0) Fail("not an executable: " + *path);
  Display display;
  const std::string launch_log = options.out_dir + "/launch.log";
  // kiven3 clicks only when --clicks is above 0. The bare window never clicks.
  const Program kiven3{"kiven3", options.kiven3, {}, options.clicks > 0};
  const Program bare{"bare", options.bare, options.bare_arguments, false};

  // Warm the file cache; no clicks, they would only add launches.
  const Program kiven3_warmup{"kiven3", options.kiven3, {}, false};
  for (int i = 0; i < options.warmup; ++i) {
    for (const Program* program : {&kiven3_warmup, &bare}) {
      // Warm-up results are numbered -1 and never kept.
      const auto result = Run(display, options, *program, launch_log).Measure(-1);
      if (!result.error.empty()) Fail("warm-up run of " + program->label + ": " + result.error);
    }
  }

  const std::string load_before = LoadAverage();
  std::vector<RunResult> results;
  for (int run = 1; run <= options.runs; ++run) {
    // Alternate which program goes first so neither always follows the other.
    const bool kiven3_first = run % 2 == 1;
    for (const Program* program :
         {kiven3_first ? &kiven3 : &bare, kiven3_first ? &bare : &kiven3}) {
      // A fresh Run for each measurement, so no state carries over from the previous run.
      results.push_back(Run(display, options, *program, launch_log).Measure(run));
      const auto& r = results.back();
      std::cerr << "run " << run << ' ' << r.program << ": ready " << Fixed(r.ready_ms, 1)
                << " ms, VmHWM " << r.memory.hwm_kb << " kB"
                << (r.error.empty() ? "" : " - " + r.error)
                << (r.click_error.empty() ? "" : " - " + r.click_error) << '\n';
    }
  }
  WriteResults(options, results, load_before, LoadAverage());
  // Exits with 1 after the results are written if any run or any click failed.
  for (const auto& r : results)
    if (!r.error.empty() || !r.click_error.empty()) return 1;
  return 0;
}
