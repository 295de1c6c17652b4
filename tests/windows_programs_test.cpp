// The Windows programs (build-win64/ and build-win32/, made by
// tools/build-windows.sh) run under wine (tools/prepare-wine.sh): they print
// and answer byte for byte what the Linux program does, also with Chinese in
// the paths they are given or live in.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "server_harness.h"

namespace {

namespace fs = std::filesystem;
using namespace harness;

const std::string kLinux = QORV_SERVER;
const std::string kSourceDir = QORV_SOURCE_DIR;
const std::string kData = QORV_FIXTURES "/server/data";
const std::string kWebRoot = QORV_FIXTURES "/server/webroot";

// 32-bit programs may run under an emulator, where wine takes a minute to
// start.
const int kWineMs = 300000;

// The console with the port in use taken out, so two runs compare.
std::string WithoutPort(const std::string& output, int port) {
    const std::string address = "127.0.0.1:" + std::to_string(port) + "/";
    std::string out = output;
    for (std::size_t at = out.find(address); at != std::string::npos; at = out.find(address, at))
        out.replace(at, address.size(), "127.0.0.1:PORT/");
    return out;
}

// The same path as wine shows it to a Windows program (the root is drive Z:).
std::string WindowsPath(const fs::path& path) {
    std::string text = "Z:" + path.string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// One line per thread of a running process: its state and the kernel call
// it waits in, so that a program that stopped answering shows whether it
// waits (and on what) or runs on.
std::string ThreadStates(pid_t pid) {
    const fs::path tasks = "/proc/" + std::to_string(pid) + "/task";
    std::error_code error;
    std::string states;
    for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
        std::string stat, wchan;
        std::getline(std::ifstream(task.path() / "stat"), stat);
        std::getline(std::ifstream(task.path() / "wchan"), wchan);
        // The state follows the command name, which is in brackets.
        const std::size_t name = stat.rfind(')');
        const std::string state = name == std::string::npos ? "?" : stat.substr(name + 2, 1);
        states += "  thread " + task.path().filename().string() + ": " + state + " in " + wchan + "\n";
    }
    return states;
}

// What a program that no longer answers leaves to go by: whether it still
// runs, where its threads are, and its console up to then (the last "[req]"
// line is the last request it read). Wine and the emulator report a crash on
// the test's own error output.
std::string Stalled(Server& program) {
    std::ostringstream report;
    if (!program.Alive()) {
        report << "the program has ended\n";
    } else {
        report << "the program still runs:\n" << ThreadStates(program.pid());
    }
    report << "its console:\n" << program.OutputWithin(500);
    return report.str();
}

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "qorv-wine-XXXXXX").string();
        if (!mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp");
        path_ = fs::canonical(pattern);
    }
    ~TempFolder() { fs::remove_all(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Parameter: the build, "win64" or "win32".
class WindowsProgram : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        exe_ = kSourceDir + "/build-" + GetParam() + "/qorv-server.exe";
        launcher_ = kSourceDir + "/build-wine/run-" + GetParam();
        if (!fs::exists(exe_)) GTEST_SKIP() << exe_ << " is not built (tools/build-windows.sh)";
        if (!fs::exists(launcher_)) GTEST_SKIP() << "wine cannot run " << exe_ << " here (tools/prepare-wine.sh)";
    }

    // The launcher's arguments that run the program with args.
    std::vector<std::string> Command(const std::vector<std::string>& args) const {
        std::vector<std::string> command{exe_};
        command.insert(command.end(), args.begin(), args.end());
        return command;
    }

    // The program serving with args in folder cwd. The 32-bit build writes its
    // console to a file, where it needs no writer thread: 32-bit programs may
    // run under qemu-user, which keeps one descriptor table for all threads of
    // a process, so that wine's threads come to share one thread block and
    // can wait on each other for good.
    Server Start(const std::vector<std::string>& args, const std::string& cwd = "") {
        const bool toFile = GetParam() == "win32";
        return Server(launcher_, Command(args), cwd, kWineMs, toFile ? (consoles_.path() / "console").string() : "");
    }

    std::string exe_;
    std::string launcher_;
    TempFolder consoles_;
};

TEST_P(WindowsProgram, VersionAndUsageLinesAsOnLinux) {
    for (const char* flag : {"-v", "--help"}) {
        Finished windows = RunToEnd(launcher_, Command({flag}), kWineMs);
        EXPECT_EQ(windows.exitCode, 0) << flag;
        EXPECT_EQ(windows.output, RunToEnd(kLinux, {flag}).output) << flag;
    }
}

// A data folder whose path holds Chinese characters and a blank, given on the
// command line: every kind of request is answered and logged as the Linux
// program answers and logs it.
TEST_P(WindowsProgram, AnswersAsTheLinuxProgram) {
    TempFolder temp;
    const fs::path data = temp.path() / "诗词 数据";
    fs::copy(kData, data, fs::copy_options::recursive);
    const std::vector<std::string> args{"0", data.string(), kWebRoot, "--no-browser"};
    Server onLinux(kLinux, args);
    Server onWindows = Start(args);
    EXPECT_EQ(WithoutPort(onWindows.WaitForOutput(""), onWindows.port()),
              WithoutPort(onLinux.WaitForOutput(""), onLinux.port()));

    const struct {
        const char* target;
        std::string body;  // POST when not empty
    } requests[] = {
        {"/api/ci/ping", ""},
        {"/api/ci/yun?ch=%E5%A4%A9", ""},
        {"/api/ci/search?name=%E8%AF%95%E8%B0%83", ""},
        {"/api/ci/verify", R"({"title":"苍梧谣","text":"天，休使圆蟾照客眠。人何在，桂影自婵娟。"})"},
        {"/api/ci/find", R"({"text":"天，休使圆蟾照客眠","limit":1})"},
        {"/api/ci/shi", R"({"text":"东同中风天，天年眠娟圆。东同中风天，天年眠娟圆。"})"},
        {"/api/ci/unknown", ""},
        {"/", ""},
        {"/disk.txt", ""},
        {"/static/disk.txt", ""},
        {"/no-such-file.html", ""},
        {"/static/..\\secret.txt", ""},
        {"/con", ""},  // a device name on Windows: not found like any missing file
    };
    for (const auto& r : requests) {
        auto ask = [&](int port) { return r.body.empty() ? Get(port, r.target) : Post(port, r.target, r.body); };
        const Clock::time_point start = Clock::now();
        const std::string answer = ask(onWindows.port());
        // Every later request would wait out its time-out as well.
        ASSERT_FALSE(answer.empty()) << r.target << ": no answer in " << MsSince(start) << " ms; "
                                     << Stalled(onWindows);
        EXPECT_EQ(answer, ask(onLinux.port())) << r.target;
    }
    // By the writer thread into a pipe, or straight into a file.
    const std::string lastLine = "[req] GET /con\n";
    EXPECT_EQ(WithoutPort(onWindows.WaitForOutput(lastLine), onWindows.port()),
              WithoutPort(onLinux.WaitForOutput(lastLine), onLinux.port()));
}

// The loop watches every connection (WSAPoll): silent clients hold nobody
// up, where one at a time they would for 5 s each.
TEST_P(WindowsProgram, SilentClientsHoldNobodyUp) {
    Server windows = Start({"0", kData, kWebRoot, "--no-browser"});
    std::vector<int> silent;
    for (int i = 0; i < 20; ++i) silent.push_back(Connect(windows.port()));
    Clock::time_point start = Clock::now();
    EXPECT_NE(BodyOf(Get(windows.port(), "/api/ci/ping")).find(R"("engine":"ready")"), std::string::npos);
    EXPECT_LT(MsSince(start), 4000);
    for (int fd : silent) close(fd);
}

// Without a data folder argument the data folder beside the program is
// found, through the program's own path, which holds Chinese characters.
TEST_P(WindowsProgram, DataFolderBesideTheProgram) {
    TempFolder temp;
    const fs::path folder = temp.path() / "词谱 程序";
    fs::create_directories(folder);
    fs::copy_file(exe_, folder / "qorv-server.exe");
    fs::copy(kData, folder / "data", fs::copy_options::recursive);
    exe_ = (folder / "qorv-server.exe").string();
    Server windows = Start({"--no-browser"}, temp.path().string());
    EXPECT_NE(windows.WaitForOutput("").find("[ok] 数据已加载：" + WindowsPath(folder) + "/data（词牌 2 个 / 体 27 个）\n"),
              std::string::npos)
        << windows.WaitForOutput("");
    EXPECT_NE(BodyOf(Get(windows.port(), "/api/ci/yun?ch=%E5%A4%A9")).find(R"("folder":"第七部")"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Builds, WindowsProgram, ::testing::Values("win64", "win32"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
